/*
 * Keeps a byte vector and a single position that reads and writes share. Put writes at the
 * position and Get reads from it, both moving it on, so after writing, Flip must take it back to
 * the start before the bytes can be read. Compact drops what was read.
 */
#include "sdk/platform/ByteBuffer.h"

#include <algorithm>

namespace VexoGames::Net {

ByteBuffer::ByteBuffer(std::size_t capacity) {
  leftRecvMsgBuf_.reserve(capacity);
}

void ByteBuffer::Put(std::span<const std::uint8_t> data, std::size_t length) {
  length = std::min(length, data.size());
  // Grows only when the write passes the end: with 5 bytes and position 2, putting 2 bytes
  // overwrites indexes 2 and 3 and the length stays 5.
  if (position_ + length > leftRecvMsgBuf_.size()) leftRecvMsgBuf_.resize(position_ + length);
  std::copy_n(data.begin(), length, leftRecvMsgBuf_.begin() + static_cast<std::ptrdiff_t>(position_));
  position_ += length;
}

void ByteBuffer::Put(std::span<const std::uint8_t> data) {
  Put(data, data.size());
}

void ByteBuffer::Get(std::span<std::uint8_t> data) {
  if (position_ >= leftRecvMsgBuf_.size()) return;
  const std::size_t n = std::min(data.size(), leftRecvMsgBuf_.size() - position_);
  std::copy_n(leftRecvMsgBuf_.begin() + static_cast<std::ptrdiff_t>(position_), n, data.begin());
  position_ += n;
}

void ByteBuffer::Compact() {
  if (position_ == 0) return;
  if (position_ >= leftRecvMsgBuf_.size()) {
    Clear();
    return;
  }
  leftRecvMsgBuf_.erase(leftRecvMsgBuf_.begin(),
                        leftRecvMsgBuf_.begin() + static_cast<std::ptrdiff_t>(position_));
  // The position goes behind the unread bytes, so the next Put appends: 5 bytes read up to 3 leave
  // 2 bytes and position 2.
  position_ = leftRecvMsgBuf_.size();
}

void ByteBuffer::Clear() {
  leftRecvMsgBuf_.clear();
  position_ = 0;
}

void ByteBuffer::SetPosition(std::int64_t position) {
  // A negative position becomes 0. One past the end is kept: Get then reads nothing, and Put fills
  // the gap with zeros.
  position_ = static_cast<std::size_t>(std::max<std::int64_t>(position, 0));
}

void ByteBuffer::PutShort(std::int16_t value) {
  const auto u = static_cast<std::uint16_t>(value);
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u & 0xff)};
  Put(bytes);
}

}  // namespace VexoGames::Net
