/*
 * Stores scrambled records in text files and reads them back. Writing turns the data into XORed
 * bytes, then into Base64, and either appends a line or replaces the whole file through a
 * temporary one. Reading reverses those steps, line by line for lists or over the whole content
 * for single-record files. Failed writes and undecodable text are logged instead of thrown to the
 * caller, though EncryptNew and DecryptNew themselves do not catch.
 */
#include "sdk/config/records/JsonTextUtil.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>

#include "sdk/config/core/GameUtils.h"

namespace {

using VexoGames::Utils::GameUtils;

// Writes all of `bytes` at the end of the file. A kill can only cut the last record short; if an earlier
// write was cut off, the new record starts on a line of its own so that only the torn one is lost.
bool appendLine(const std::string& path, std::string bytes, std::string& error) {
  // O_APPEND places each write at the current end of the file; read access is needed as well, for
  // the look at the last byte below.
  const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  const off_t size = ::lseek(fd, 0, SEEK_END);
  // Starting from a line feed means that an empty file, or one whose last byte cannot be read,
  // gets no extra line break.
  char last = '\n';
  if (size > 0 && ::pread(fd, &last, 1, size - 1) != 1) last = '\n';
  // With a torn tail "QUJ" and a new line "WFla", the file continues as "QUJ", line feed, "WFla",
  // instead of fusing both into one unreadable line.
  if (last != '\n') bytes.insert(bytes.begin(), '\n');
  std::size_t written = 0;
  // write may accept fewer bytes than asked, so the loop continues from the first unwritten byte
  // and retries after a signal.
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = std::strerror(errno);
      ::close(fd);
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return true;
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool blank(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

}  // namespace

void JsonTextUtil::WriteData(const std::string& textPath, const std::string& data) {
  if (textPath.empty() || data.empty()) return;
  // One Base64 line, a line feed, then the platform's line end: records are separated by an empty line.
  const std::string line = EncryptNew(data, PLAYER_DATA_ENCRYPT_KEY) + "\n\n";
  std::string error;
  if (!appendLine(textPath, line, error)) {
    engine::Debug::LogError(fmt::format("JsonTextUtil: cannot write {0}: {1}", textPath, error));
    return;
  }
  engine::Debug::Log("===========Save data success. textPath:" + textPath);
}

bool JsonTextUtil::ReplaceWhole(const std::string& path, std::string_view bytes) {
  // Written aside, flushed to the disk, then renamed: a failed write or a kill leaves the old file whole.
  const std::string partial = path + ".partial";
  std::string error;
  const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool written = fd >= 0;
  if (!written) error = std::strerror(errno);
  for (std::size_t done = 0; written && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? std::strerror(errno) : "nothing written";
      written = false;
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  // The flush must come before the rename; otherwise a power loss could leave the new name
  // pointing at data that never reached the disk.
  if (written && ::fsync(fd) != 0) {
    error = std::strerror(errno);
    written = false;
  }
  // The descriptor is closed even after a failed write, but a close error is recorded only if
  // nothing failed earlier, so the first cause is the one logged.
  if (fd >= 0 && ::close(fd) != 0 && written) {
    error = std::strerror(errno);
    written = false;
  }
  // The temporary file lies in the same directory as the target, which lets rename swap it in as
  // one step.
  if (written && ::rename(partial.c_str(), path.c_str()) != 0) {
    error = std::strerror(errno);
    written = false;
  }
  if (!written) {
    ::unlink(partial.c_str());
    engine::Debug::LogError(
        fmt::format("JsonTextUtil: cannot write {0}: {1}; the old file stays", path, error));
  }
  return written;
}

bool JsonTextUtil::ReplaceData(const std::string& textPath, const std::string& data) {
  // Unlike WriteData, this does not skip empty data: the file then holds only two line feeds and
  // reads back as an empty list.
  return ReplaceWhole(textPath, EncryptNew(data, PLAYER_DATA_ENCRYPT_KEY) + "\n\n");
}

std::optional<std::vector<std::string>> JsonTextUtil::ReadRecordTexts(const std::string& textPath) {
  const auto content = readFile(textPath);
  if (!content) return std::nullopt;
  std::vector<std::string> texts;
  std::size_t record = 0;
  std::string_view rest = *content;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    // A last line without a line feed is still processed; clearing the rest then ends the loop.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (blank(line)) continue;
    // Counts each non-blank line, readable or not, so the logged number matches the position in
    // the file.
    ++record;
    try {
      texts.push_back(DecryptNew(line, PLAYER_DATA_ENCRYPT_KEY));
    } catch (const std::exception& e) {
      LogSkipped(textPath, record, e.what());
    }
  }
  return texts;
}

std::optional<std::string> JsonTextUtil::ReadWholeText(const std::string& textPath) {
  const auto content = readFile(textPath);
  if (!content) return std::nullopt;
  try {
    return DecryptNew(*content, PLAYER_DATA_ENCRYPT_KEY);
  } catch (const std::exception& e) {
    LogSkipped(textPath, 1, e.what());
    return std::nullopt;
  }
}

void JsonTextUtil::LogSkipped(const std::string& textPath, std::size_t record, const std::string& why) {
  engine::Debug::LogWarning(
      fmt::format("JsonTextUtil: skipped unreadable record {0} of {1}: {2}", record, textPath, why));
}

bool JsonTextUtil::IsHas(const std::string& textPath) {
  std::error_code ec;
  // The error_code overload makes a failed query count as "not there" instead of throwing.
  return std::filesystem::exists(textPath, ec);
}

void JsonTextUtil::DeleteText(const std::vector<std::string>& textPaths) {
  for (const auto& path : textPaths) {
    std::error_code ec;
    // A path that is missing or cannot be removed is passed over silently, and the remaining paths
    // are still tried.
    std::filesystem::remove(path, ec);
  }
}

std::string JsonTextUtil::EncryptNew(std::string_view content, std::string_view secretKey) {
  // Scrambling can produce any byte, including a line feed; Base64 afterwards keeps such bytes
  // from being taken for record separators.
  const auto bytes = Conversion(std::vector<std::uint8_t>(content.begin(), content.end()), secretKey);
  return GameUtils::Base64Encode(bytes);
}

std::string JsonTextUtil::DecryptNew(std::string_view content, std::string_view secretKey) {
  auto bytes = GameUtils::Base64Decode(content);
  if (!bytes) throw std::invalid_argument("not a Base64 text");
  const auto plain = Conversion(std::move(*bytes), secretKey);
  return std::string(plain.begin(), plain.end());
}

std::vector<std::uint8_t> JsonTextUtil::Conversion(std::vector<std::uint8_t> form,
                                                   std::string_view secretKey) {
  // Without this return, the modulo below would divide by zero.
  if (secretKey.empty()) return form;
  // With the key "ab", byte 0x41 XOR 'a' (0x61) gives 0x20, and 0x20 XOR 0x61 gives 0x41 again.
  // Byte 2 uses 'a' once more.
  for (std::size_t i = 0; i < form.size(); ++i)
    form[i] = static_cast<std::uint8_t>(form[i] ^ static_cast<std::uint8_t>(secretKey[i % secretKey.size()]));
  return form;
}
