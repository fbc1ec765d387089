#pragma once
#include <filesystem>

namespace httplib {
class Server;
}

namespace devserver {

// Serves the page's files (scripts/web's build-web/) under /play/, from the same origin as the SDK's
// endpoints. A file with a ".gz" twin beside it goes out as that, compressed, to a browser that accepts gzip.
void InstallWebRoot(httplib::Server& server, const std::filesystem::path& root);

}  // namespace devserver
