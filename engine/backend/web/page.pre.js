// The page's side of the game: the command line from the page's address, the stored files on the
// browser's IndexedDB storage, and the summary line of a timed run.
(function () {
  if (typeof window === "undefined") return;  // under node (the benchmark): plain files, no page
  const params = new URLSearchParams(location.search);
  const args = ['--data-dir', '/data', '--size', innerWidth + 'x' + innerHeight];
  if (params.get('headless') === '1') args.push('--headless');
  if (params.get('bot') === '1') args.push('--bot');
  for (const name of ['seconds', 'seed', 'frames']) {
    if (params.has(name)) args.push('--' + name, params.get(name));
  }
  if (params.get('sdk-host') === '1') {
    // The development server that serves the page stands in for every SDK server, on the same origin.
    const origin = location.origin;
    args.push('--sdk-host', '--config-url', origin + '/config?version={0}&t={1}', '--report-url', origin + '/',
              '--error-url', origin + '/MusicError', '--tracking-url', origin + '/ocean');
  }
  if (['cn', 'en'].includes(params.get('lang'))) args.push('--lang', params.get('lang'));
  Module.arguments = args;

  // Without ?lang the game follows the system's language, which is the browser's here.
  const language = (navigator.language || 'en').toLowerCase().startsWith('zh') ? 'zh_CN.UTF-8' : 'en_US.UTF-8';

  const summary = (line) => {
    const pre = document.getElementById('summary');
    if (pre && line.startsWith('{"')) pre.textContent = line;
  };
  const print = Module.print || console.log.bind(console);
  Module.print = (line) => { print(line); summary(line); };

  // Files reach IndexedDB only through a sync: one within a second of any write under /data, and one
  // whenever the page is hidden or closed.
  let syncing = false, again = false, timer = 0;
  const sync = () => {
    timer = 0;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) console.warn('Stored files could not be written to the browser storage: ' + error);
      if (again) { again = false; sync(); }
      Module.storedSyncs = (Module.storedSyncs || 0) + 1;
    });
  };
  const soon = () => { if (!timer) timer = setTimeout(sync, 500); };
  const watchWrites = () => {
    const under = (path) => typeof path === 'string' && path.startsWith('/data');
    const wrap = (name, pathOf) => {
      const original = FS[name];
      FS[name] = function () {
        const result = original.apply(this, arguments);
        if (under(pathOf.apply(null, arguments))) soon();
        return result;
      };
    };
    wrap('write', (stream) => stream && stream.path);
    wrap('rename', (from) => from);
    wrap('unlink', (path) => path);
    wrap('truncate', (path) => path);
    wrap('ftruncate', (fd) => { const s = FS.getStream(fd); return s && s.path; });
  };
  addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') sync(); });
  addEventListener('pagehide', sync);
  Module.syncStoredFiles = sync;

  Module.preRun = (Module.preRun || []).concat(() => {
    ENV.LANGUAGE = language;
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('stored-files');
    FS.syncfs(true, (error) => {
      if (error) console.warn('Stored files could not be read from the browser storage: ' + error);
      watchWrites();
      removeRunDependency('stored-files');
    });
  });
})();
