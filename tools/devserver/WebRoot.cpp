/*
 * Serves the files of one flat directory under /play/, reading them from disk on each request, so
 * a changed file shows up without a restart. The route limits the name, which is then looked up as
 * a gzip copy if the client accepts one, next as the plain file, and otherwise answered with 404.
 */
#include "tools/devserver/WebRoot.h"

#include <httplib.h>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace devserver {
namespace {

// The extension is matched by exact case; an unknown one is sent as plain bytes.
std::string contentType(const std::filesystem::path& path) {
  static const std::map<std::string, std::string> types = {{".html", "text/html; charset=utf-8"},
                                                           {".js", "application/javascript"},
                                                           {".wasm", "application/wasm"},
                                                           {".data", "application/octet-stream"},
                                                           {".png", "image/png"},
                                                           {".json", "application/json"}};
  const auto it = types.find(path.extension().string());
  return it == types.end() ? "application/octet-stream" : it->second;
}

// An empty file gives an empty string; nullopt means it could not be opened.
std::optional<std::string> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

void InstallWebRoot(httplib::Server& server, const std::filesystem::path& root) {
  // With the trailing slash, relative links in the page resolve under /play/.
  server.Get("/play", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/play/"); });
  server.Get(R"(/play/([A-Za-z0-9_.-]*))", [root](const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches[1].str().empty() ? "index.html" : req.matches[1].str();
    // The pattern already excludes slashes but lets dots through, so a name like "a..b" is refused
    // as well.
    if (name.find("..") != std::string::npos) {
      res.status = 404;
      return;
    }
    const auto path = root / name;
    const bool gzip = req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos;
    std::optional<std::string> body;
    // The header is set only once the ".gz" file has been read, so the fallback to the plain file
    // stays unmarked.
    if (gzip && (body = readFile(path.string() + ".gz"))) res.set_header("Content-Encoding", "gzip");
    if (!body) body = readFile(path);
    if (!body) {
      res.status = 404;
      return;
    }
    res.set_header("Cache-Control", "no-cache");
    // The type comes from the plain name: "game.wasm.gz" still goes out as application/wasm.
    res.set_content(std::move(*body), contentType(path));
  });
}

}  // namespace devserver
