/*
 * Builds a request from its public fields, sends it through the engine's client and turns the
 * answer into one HTTPResponse for the callback. Start and StartOnWorker both go through Spec and
 * Handle, so they differ only in the thread used and in how a failure to send shows up. Fields
 * must be set before either is called, because Spec copies them at that moment.
 */
#include "sdk/platform/HTTPRequest.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <exception>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"

namespace VexoGames::Net {

HTTPRequest::HTTPRequest(std::string url_, std::string method_, int timeout_, Callback callback_)
    : url(std::move(url_)), timeout(timeout_), callback(std::move(callback_)), method(std::move(method_)) {
  // Spec and Handle compare the method with upper-case "POST" and "HEAD", so "post" has to be
  // normalised here. The unsigned char parameter keeps toupper defined for bytes above 127.
  std::transform(method.begin(), method.end(), method.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
}

// Appends rather than replaces, and takes the text as already encoded: "a=1" and then "b=2" give
// "a=1&b=2".
void HTTPRequest::SetPostData(std::string_view data) {
  if (!postBuilder) postBuilder.emplace();
  if (!postBuilder->empty()) *postBuilder += '&';
  *postBuilder += data;
}

// Only the value is encoded, so the key must already be fit for a form body: key "k" with value "a
// b" adds "k=%61%20%62".
void HTTPRequest::AddPostData(std::string_view key, std::string_view value) {
  if (!postBuilder) postBuilder.emplace();
  if (!postBuilder->empty()) *postBuilder += '&';
  *postBuilder += key;
  *postBuilder += '=';
  *postBuilder += UrlEncode(value);
}

std::string HTTPRequest::UrlEncode(std::string_view value) {
  std::string out;
  out.reserve(value.size() * 3);
  for (const char c : value) out += fmt::format("%{:02x}", static_cast<unsigned char>(c));
  return out;
}

engine::HttpRequestSpec HTTPRequest::Spec() const {
  engine::HttpRequestSpec spec;
  spec.url = url;
  spec.method = method;
  spec.timeout = std::chrono::milliseconds(timeout);
  for (const auto& [key, value] : headers) spec.headers.emplace_back(key, value);
  if (proxy.first) spec.proxy = fmt::format("{}:{}", *proxy.first, proxy.second);
  if (contentType) spec.contentType = *contentType;
  if (range != -1) spec.rangeStart = range;
  // Other methods send no body even if post data was set. Raw bytes win over form text when both
  // are present, even when the bytes are empty.
  if (method == "POST") {
    if (postBytes)
      spec.body.assign(postBytes->begin(), postBytes->end());
    else if (postBuilder && !postBuilder->empty())
      spec.body = *postBuilder;
  }
  return spec;
}

void HTTPRequest::Start() {
  engine::HttpResponseData answer;
  try {
    // Spec is built inside the try, so a failure there is also reported through the callback.
    // Handle stays outside it: an exception thrown by the callback must not trigger a second
    // callback.
    answer = engine::HttpClient::Send(Spec());
  } catch (const std::exception& e) {
    TextCallback(ERR_EXCEPTION, e.what());
    return;
  }
  Handle(answer);
}

void HTTPRequest::Handle(const engine::HttpResponseData& answer) {
  switch (answer.result) {
    case engine::WebResult::Success:
    case engine::WebResult::ProtocolError:
      break;
    default:  // no usable answer: refused, dropped, timed out, too large
      TextCallback(ERR_EXCEPTION, answer.error);
      return;
  }
  // Any status but 200 arrives with empty text and no body, including other successes such as 204
  // or the 206 that answers a range request.
  if (answer.statusCode != 200) {
    TextCallback(static_cast<int>(answer.statusCode), "");
  } else if (method == "HEAD") {
    // The length travels as decimal text in the response's error field, although the status is
    // 200.
    const long long length = answer.contentLength.value_or(static_cast<long long>(answer.body.size()));
    TextCallback(200, std::to_string(length));
  } else {
    BytesCallback(200, std::vector<std::uint8_t>(answer.body.begin(), answer.body.end()));
  }
}

void HTTPRequest::StartOnWorker(std::shared_ptr<HTTPRequest> request) {
  // Built on the calling thread, while the captured shared pointer keeps the request alive until
  // the answer is handled.
  const engine::HttpRequestSpec spec = request->Spec();
  if (!engine::HttpClient::SendInBackground(
          spec, [request](engine::HttpResponseData answer) { request->Handle(answer); }))
    throw std::runtime_error("HTTPRequest: the worker pool is shutting down");
}

void HTTPRequest::TextCallback(int code, const std::string& text) {
  engine::Debug::Log(fmt::format("Handle Http Callback, code:{0} content:{1}", code, text));
  if (!callback) return;
  HTTPResponse response;
  response.statusCode = code;
  response.error = text;
  callback(response);
}

void HTTPRequest::BytesCallback(int code, std::vector<std::uint8_t> bytes) {
  if (!callback) return;
  HTTPResponse response;
  response.statusCode = code;
  response.responseBytes = std::move(bytes);
  callback(response);
}

}  // namespace VexoGames::Net
