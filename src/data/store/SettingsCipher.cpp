#include "data/store/SettingsCipher.h"

#include "data/store/BuildSettings.h"

void Swap2Byte(uint8_t& a, uint8_t& b) {
    const uint8_t t = a;
    a = b;
    b = t;
}

void GetCypher(const char* key, size_t keyLength, CipherTable& table) {
    table = BuildSettings::cipherBaseTable();
    for (size_t i = 0; i < keyLength; ++i) {
        // Unsigned on purpose: a signed char would make the product negative for key bytes >= 128.
        const unsigned k = static_cast<unsigned char>(key[i]);
        for (unsigned p = 0; p < 256; ++p) {
            const unsigned j = (table[p] * k) % 255u;
            if (j != p)
                Swap2Byte(table[p], table[j]);
        }
    }
}

void FuckCode(uint8_t* buffer, size_t length, const char* key, size_t keyLength) {
    CipherTable table;
    GetCypher(key, keyLength, table);
    for (size_t i = 0; i < length; ++i)
        buffer[i] ^= table[i & 0xffu];
}

void FuckEncode(uint8_t* buffer, size_t length, const char* key, size_t keyLength) {
    FuckCode(buffer, length, key, keyLength);
}

void FuckDecode(uint8_t* buffer, size_t length, const char* key, size_t keyLength) {
    FuckCode(buffer, length, key, keyLength);
}
