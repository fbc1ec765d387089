#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace VexoGames::Net {

// The result of one HTTPRequest: the status, the body of a 200 answer, or a text (an error message, the
// content length of a HEAD request).
class HTTPResponse {
 public:
  int statusCode = 0;
  std::optional<std::vector<std::uint8_t>> responseBytes;
  std::optional<std::string> error;

  int StatusCode() const { return statusCode; }
  void SetStatusCode(int code) { statusCode = code; }
  const std::optional<std::string>& Error() const { return error; }
  void SetError(std::optional<std::string> text) { error = std::move(text); }

  // The body as UTF-8 text; absent when there are no bytes.
  std::optional<std::string> GetResponseText() const;
  const std::optional<std::vector<std::uint8_t>>& GetResponseBytes() const { return responseBytes; }
  // Writes the body to <data directory>/StreamingAssets/<fileName>, creating or replacing it. The name must
  // be a plain file name: one with "..", a separator or an absolute path is refused with a log line, so an
  // answer can never write outside that folder. False when nothing was written.
  bool SaveResponseToFile(const std::string& fileName) const;
};

}  // namespace VexoGames::Net
