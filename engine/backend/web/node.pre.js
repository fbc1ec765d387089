// The game under node reads the real file system: its assets are the page's copy beside this script (the
// runtime's environment does not take node's, so BALLMERGE_ASSETS is handed over here).
Module.preRun = (Module.preRun || []).concat(() => {
  ENV.BALLMERGE_ASSETS = process.env.BALLMERGE_ASSETS || require('path').join(__dirname, 'assets');
});
