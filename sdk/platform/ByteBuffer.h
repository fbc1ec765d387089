#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace VexoGames::Net {

// One growable in-memory byte stream with a read/write position, as the report framing uses it.
class ByteBuffer {
 public:
  explicit ByteBuffer(std::size_t capacity);

  void Put(std::span<const std::uint8_t> data, std::size_t length);
  void Put(std::span<const std::uint8_t> data);
  // Reads up to data.size() bytes from the position; what the stream does not have leaves data unchanged.
  void Get(std::span<std::uint8_t> data);
  void Flip() { position_ = 0; }
  void Compact();
  void Clear();
  std::int64_t Remaining() const { return Length() - Position(); }
  bool HasRemaining() const { return Position() < Length(); }
  std::int64_t Position() const { return static_cast<std::int64_t>(position_); }
  std::int64_t Length() const { return static_cast<std::int64_t>(leftRecvMsgBuf_.size()); }
  void SetPosition(std::int64_t position);
  // Two bytes, high byte first.
  void PutShort(std::int16_t value);

 private:
  std::vector<std::uint8_t> leftRecvMsgBuf_;
  std::size_t position_ = 0;
};

}  // namespace VexoGames::Net
