/*
 * Packs a whole-second clock, a counter and random bits into 16 bytes, then prints them with
 * dashes. The clock goes first, high byte first, so ids from different seconds sort by time as
 * text, and the counter separates those made within one second.
 */
#include "foundation/DovUUID.h"

#include "foundation/DovMath.h"
#include "platform/DateTime.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace {

std::atomic<uint16_t> counter{0};

}  // namespace

std::string GenerateUUID() {
    uint64_t time = uint64_t(SysUtils::DateTimeToUnix(SysUtils::Now()) * 1000) & 0xFFFFFFFFFFFFull;
    // After 4095 the count returns to 0. The uint16_t itself wraps at 65536, a multiple of 4096,
    // so the sequence has no jump there.
    uint16_t count = uint16_t((counter.fetch_add(1, std::memory_order_relaxed) + 1) & 0x0FFF);
    uint64_t random = uint64_t(RandomInt64());
    uint32_t high = uint32_t(random >> 32);
    uint32_t low = uint32_t(random);

    std::array<uint8_t, 16> bytes{};
    for (int i = 0; i < 6; ++i) {
        bytes[i] = uint8_t(time >> (8 * (5 - i)));
    }
    bytes[6] = uint8_t(0x70 | (count >> 8));
    bytes[7] = uint8_t(count);
    bytes[8] = uint8_t(0x80 | ((high >> 26) & 0x3F));
    bytes[9] = uint8_t(high >> 16);
    bytes[10] = uint8_t(high >> 8);
    bytes[11] = uint8_t(high);
    for (int i = 0; i < 4; ++i) {
        bytes[12 + i] = uint8_t(low >> (8 * (3 - i)));
    }

    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += hex[bytes[i] >> 4];
        text += hex[bytes[i] & 0x0F];
    }
    return text;
}
