#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace engine::digest {

// The message digests the SDK signs and identifies with, in plain C++ so that every build of the game (the
// page included) carries the same code without a crypto library.
std::array<std::uint8_t, 16> Md5(std::string_view bytes);
std::array<std::uint8_t, 32> Sha256(std::string_view bytes);
std::array<std::uint8_t, 32> HmacSha256(std::string_view key, std::string_view message);

// Bytes from the system's entropy source; false when it has none.
bool RandomBytes(std::span<std::uint8_t> out);

}  // namespace engine::digest
