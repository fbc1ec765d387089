// The page has no processes: the desktop bridge's one child, the system browser opened with a URL, becomes a
// new tab of the browser the page runs in.
#include <emscripten.h>
#include <spawn.h>

#include <cerrno>
#include <cstring>

extern "C" int posix_spawnp(pid_t* pid, const char* file, const posix_spawn_file_actions_t*,
                            const posix_spawnattr_t*, char* const argv[], char* const[]) {
  if (!file || std::strcmp(file, "xdg-open") != 0 || !argv || !argv[0] || !argv[1]) return ENOSYS;
  EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, argv[1]);
  if (pid) *pid = 0;  // nothing to reap
  return 0;
}
