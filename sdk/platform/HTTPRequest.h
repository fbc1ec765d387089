#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/net/HttpTypes.h"
#include "sdk/platform/HTTPResponse.h"

namespace VexoGames::Net {

// A one-shot HTTP request on the engine's blocking client, answering through a callback. Start blocks: run it
// in the background (StartOnWorker). The callback runs on the worker thread (in the page: on the main thread
// between frames), so it must not touch game state.
// One thread uses a request at a time.
class HTTPRequest {
 public:
  static constexpr int ERR_EXCEPTION = -1;  // the status reported when sending or receiving fails
  using Callback = std::function<void(const HTTPResponse&)>;

  HTTPRequest(std::string url, std::string method, int timeout, Callback callback);

  std::string url;
  int timeout;  // milliseconds
  Callback callback;
  std::string method;  // upper case
  std::optional<std::string> contentType;
  std::pair<std::optional<std::string>, int> proxy;
  int range = -1;  // first byte wanted; -1 for the whole answer
  std::optional<std::string> postBuilder;
  std::optional<std::vector<std::uint8_t>> postBytes;
  std::map<std::string, std::string> headers;

  void SetPostData(std::string_view data);
  void AddPostData(std::string_view key, std::string_view value);
  void SetPostBytes(std::vector<std::uint8_t> bytes) { postBytes = std::move(bytes); }
  void AddHeader(std::string key, std::string value) { headers[std::move(key)] = std::move(value); }
  void SetProxy(std::string ip, int port) { proxy = {std::move(ip), port}; }
  void SetContentType(std::string type) { contentType = std::move(type); }

  // Every byte of the UTF-8 text as "%" and two lower-case hexadecimal digits: nothing stays literal.
  static std::string UrlEncode(std::string_view value);

  // Sends the request and waits for the answer; every outcome ends in exactly one callback.
  void Start();
  // Sends in the background (HttpClient::SendInBackground); throws when the pool no longer takes jobs.
  static void StartOnWorker(std::shared_ptr<HTTPRequest> request);

 private:
  engine::HttpRequestSpec Spec() const;
  void Handle(const engine::HttpResponseData& answer);
  void TextCallback(int code, const std::string& text);
  void BytesCallback(int code, std::vector<std::uint8_t> bytes);
};

}  // namespace VexoGames::Net
