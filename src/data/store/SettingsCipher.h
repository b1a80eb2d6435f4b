#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The settings file's byte-wise XOR stream. Enciphering and deciphering are the same operation.
// It hides the file from a casual look; it is not encryption and gives no integrity.

using CipherTable = std::array<uint8_t, 256>;

// Exchanges two cells of the table.
void Swap2Byte(uint8_t& a, uint8_t& b);

// Fills `table` from the build's fixed starting table, shuffled by every byte of the key in order.
void GetCypher(const char* key, size_t keyLength, CipherTable& table);

// buffer[i] ^= table[i mod 256] over the whole buffer, with the table of `key`.
void FuckCode(uint8_t* buffer, size_t length, const char* key, size_t keyLength);
void FuckEncode(uint8_t* buffer, size_t length, const char* key, size_t keyLength);
void FuckDecode(uint8_t* buffer, size_t length, const char* key, size_t keyLength);
