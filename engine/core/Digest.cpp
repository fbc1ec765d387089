/*
 * Computes MD5, SHA-256 and HMAC-SHA-256 over in-memory bytes, and fills buffers with system
 * randomness. Both digests hand their input to one padding helper, which calls back with 64-byte
 * blocks in message order; each callback folds its block into a running state that is written out
 * as bytes at the end. The keyed hash is two nested SHA-256 calls. Nothing is kept between calls,
 * and a whole message must be passed at once.
 */
#include "engine/core/Digest.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace engine::digest {
namespace {

// Both digests pad the same way: 0x80, zeros, then the length in bits in 8 bytes (little-endian for MD5,
// big-endian for SHA-256), feeding 64-byte blocks.
template <class Block>
void forEachBlock(std::string_view bytes, bool bigEndianLength, Block block) {
  const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
  std::size_t whole = bytes.size() / 64 * 64;
  // Whole blocks are read straight from the caller's memory; only the remainder is copied, into
  // the padded tail.
  for (std::size_t i = 0; i < whole; i += 64) block(reinterpret_cast<const std::uint8_t*>(bytes.data() + i));
  std::uint8_t tail[128] = {};
  const std::size_t rest = bytes.size() - whole;
  if (rest) std::memcpy(tail, bytes.data() + whole, rest);
  tail[rest] = 0x80;
  // The marker byte and the 8 length bytes must fit after the remainder. With 55 bytes left, 55 +
  // 9 = 64 fills one block; with 56 a second is needed. Empty input still yields one block.
  const std::size_t end = rest + 1 + 8 <= 64 ? 64 : 128;
  // For a 3-byte message the length is 24 bits: little-endian puts 24 in tail[56], big-endian in
  // tail[63].
  for (int i = 0; i < 8; ++i)
    tail[end - 8 + i] = static_cast<std::uint8_t>(bits >> (bigEndianLength ? 56 - 8 * i : 8 * i));
  for (std::size_t i = 0; i < end; i += 64) block(tail + i);
}

std::uint32_t loadLittle(const std::uint8_t* p) {
  // The top byte is widened to unsigned before shifting, because a value of 0x80 or more shifted
  // by 24 doesn't fit a signed int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint32_t loadBig(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

}  // namespace

std::array<std::uint8_t, 16> Md5(std::string_view bytes) {
  static constexpr std::uint32_t k[64] = {
      0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
      0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
      0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
      0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
      0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
      0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
      0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
      0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
  static constexpr int shift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
  std::uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  forEachBlock(bytes, false, [&](const std::uint8_t* p) {
    std::uint32_t m[16];
    for (int i = 0; i < 16; ++i) m[i] = loadLittle(p + 4 * i);
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
    // Each group of 16 rounds uses every message word once, in a different order set by g: round
    // 16 reads word (5 * 16 + 1) % 16 = 1, round 17 word 6.
    for (int i = 0; i < 64; ++i) {
      std::uint32_t f;
      int g;
      if (i < 16) {
        f = (b & c) | (~b & d);
        g = i;
      } else if (i < 32) {
        f = (d & b) | (~d & c);
        g = (5 * i + 1) % 16;
      } else if (i < 48) {
        f = b ^ c ^ d;
        g = (3 * i + 5) % 16;
      } else {
        f = c ^ (b | ~d);
        g = (7 * i) % 16;
      }
      const std::uint32_t next = b + std::rotl(a + f + k[i] + m[g], shift[i]);
      a = d;
      d = c;
      c = b;
      b = next;
    }
    // The block's result is added to the previous state, wrapping at 32 bits, so each block
    // depends on all those before it.
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
  });
  std::array<std::uint8_t, 16> out{};
  // Lowest byte of each word first: out[5] is h[1] >> 8.
  for (int i = 0; i < 16; ++i) out[i] = static_cast<std::uint8_t>(h[i / 4] >> (8 * (i % 4)));
  return out;
}

std::array<std::uint8_t, 32> Sha256(std::string_view bytes) {
  static constexpr std::uint32_t k[64] = {
      0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
      0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
      0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
      0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
      0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
      0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
      0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
      0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
  std::uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  forEachBlock(bytes, true, [&](const std::uint8_t* p) {
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i) w[i] = loadBig(p + 4 * i);
    // Stretches 16 words to 64, each from four earlier ones: w[16] uses w[0], w[1], w[9] and
    // w[14].
    for (int i = 16; i < 64; ++i) {
      const std::uint32_t s0 = std::rotr(w[i - 15], 7) ^ std::rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const std::uint32_t s1 = std::rotr(w[i - 2], 17) ^ std::rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t v[8];
    std::memcpy(v, h, sizeof v);
    for (int i = 0; i < 64; ++i) {
      const std::uint32_t s1 = std::rotr(v[4], 6) ^ std::rotr(v[4], 11) ^ std::rotr(v[4], 25);
      const std::uint32_t ch = (v[4] & v[5]) ^ (~v[4] & v[6]);
      const std::uint32_t t1 = v[7] + s1 + ch + k[i] + w[i];
      const std::uint32_t s0 = std::rotr(v[0], 2) ^ std::rotr(v[0], 13) ^ std::rotr(v[0], 22);
      const std::uint32_t maj = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
      // Moves every word up one place; the ranges overlap, hence memmove. The sums above need the
      // old values, so they come first. Afterwards v[4] holds the old v[3], to which t1 is added.
      std::memmove(v + 1, v, 7 * sizeof(std::uint32_t));
      v[4] += t1;
      v[0] = t1 + s0 + maj;
    }
    for (int i = 0; i < 8; ++i) h[i] += v[i];
  });
  std::array<std::uint8_t, 32> out{};
  // Highest byte first, unlike MD5: out[5] is h[1] >> 16.
  for (int i = 0; i < 32; ++i) out[i] = static_cast<std::uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
  return out;
}

std::array<std::uint8_t, 32> HmacSha256(std::string_view key, std::string_view message) {
  std::array<std::uint8_t, 64> block{};
  // A key of up to 64 bytes is used as it is, zero-filled to the block size; a longer one is
  // replaced by its 32-byte digest, also zero-filled.
  if (key.size() > block.size()) {
    const auto hashed = Sha256(key);
    std::memcpy(block.data(), hashed.data(), hashed.size());
  } else {
    std::memcpy(block.data(), key.data(), key.size());
  }
  std::string inner(64, '\0'), outer(64, '\0');
  for (int i = 0; i < 64; ++i) {
    inner[i] = static_cast<char>(block[i] ^ 0x36);
    outer[i] = static_cast<char>(block[i] ^ 0x5c);
  }
  inner.append(message);
  const auto innerHash = Sha256(inner);
  // The raw 32 digest bytes go in, not hex text; the explicit length keeps any zero bytes among
  // them.
  outer.append(reinterpret_cast<const char*>(innerHash.data()), innerHash.size());
  return Sha256(outer);
}

// A 600-byte request is filled as 256, 256 and 88. An empty span succeeds without a system call.
// On false, earlier chunks may already be written, so the buffer must not be used.
bool RandomBytes(std::span<std::uint8_t> out) {
  // getentropy gives at most 256 bytes a call.
  for (std::size_t done = 0; done < out.size(); done += 256)
    if (getentropy(out.data() + done, std::min<std::size_t>(256, out.size() - done)) != 0) return false;
  return true;
}

}  // namespace engine::digest
