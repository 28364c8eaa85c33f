/*
 * Reads a dBase or FoxPro table from disk and feeds it row by row into a staging database. Stage
 * checks the header, turns the field descriptors into a list of fields, opens the memo file if a
 * field needs one, declares the columns, then walks the records in batches and converts each field
 * by its type. The field list drives every later step: record offsets, null bits, column order and
 * the search for memo starts. Structural damage goes to staged.Fail with a row or byte position
 * where one is known, while an unreadable number or date becomes NULL. Commit comes last, after
 * every record has passed.
 */
#include "platform/LeitorDBF.h"

#include "platform/SourceBackend.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"
#include "platform/Win1252.h"

#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace LeitorDBF {

namespace {

// ---- files ----

class TFile {
public:
    // Opens the file or throws, so a constructed object holds an open descriptor of a regular
    // file.
    explicit TFile(const std::string& path) : FPath(path) {
        FFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (FFd < 0) throw EStagingError(path, std::string("não foi possível abrir: ") + std::strerror(errno));
        struct stat st {};
        // A folder can be opened read-only too, hence the test for a regular file. The destructor
        // does not run when a constructor throws, so the descriptor has to be closed here by hand.
        if (::fstat(FFd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(FFd);
            throw EStagingError(path, "não é um arquivo");
        }
        FSize = uint64_t(st.st_size);
    }
    ~TFile() { ::close(FFd); }
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;

    // The size is taken once at opening; the bounds checks compare against that value, not against
    // a file that changes later.
    uint64_t Size() const { return FSize; }
    // Reads count bytes at offset; false when the file has fewer.
    bool Read(uint64_t offset, size_t count, std::string& out) const {
        // On a short read the string is cut to the bytes that were obtained, and callers use its
        // size to tell where the file ended.
        out.resize(count);
        size_t done = 0;
        while (done < count) {
            // pread takes the position as an argument and moves no shared one, so the scan for
            // memo starts can run in the middle of the record loop on the same object.
            ssize_t n = ::pread(FFd, out.data() + done, count - done, off_t(offset + done));
            if (n < 0 && errno == EINTR) continue;
            // Zero means the end of the file and a negative value an error; both count as having
            // fewer bytes than asked.
            if (n <= 0) {
                out.resize(done);
                return false;
            }
            done += size_t(n);
        }
        return true;
    }

private:
    std::string FPath;
    int FFd = -1;
    uint64_t FSize = 0;
};

// ---- code pages ----

struct TCodePage {
    unsigned char Id;
    const char* Name;
};

// The language driver bytes of dBase and FoxPro.
constexpr TCodePage CodePages[] = {
    {0x01, "CP437"},  {0x02, "CP850"},  {0x03, "CP1252"}, {0x04, "MACINTOSH"}, {0x08, "CP865"},  {0x09, "CP437"},
    {0x0A, "CP850"},  {0x0B, "CP437"},  {0x0D, "CP437"},  {0x0E, "CP850"},     {0x0F, "CP437"},  {0x10, "CP850"},
    {0x11, "CP437"},  {0x12, "CP850"},  {0x13, "CP932"},  {0x14, "CP850"},     {0x15, "CP437"},  {0x16, "CP850"},
    {0x17, "CP865"},  {0x18, "CP437"},  {0x19, "CP437"},  {0x1A, "CP850"},     {0x1B, "CP437"},  {0x1C, "CP863"},
    {0x1D, "CP850"},  {0x1F, "CP852"},  {0x22, "CP852"},  {0x23, "CP852"},     {0x24, "CP860"},  {0x25, "CP850"},
    {0x26, "CP866"},  {0x37, "CP850"},  {0x40, "CP852"},  {0x4D, "CP936"},     {0x4E, "CP949"},  {0x4F, "CP950"},
    {0x50, "CP874"},  {0x57, "CP1252"}, {0x58, "CP1252"}, {0x59, "CP1252"},    {0x64, "CP852"},  {0x65, "CP866"},
    {0x66, "CP865"},  {0x67, "CP861"},  {0x6A, "CP737"},  {0x6B, "CP857"},     {0x6C, "CP863"},  {0x78, "CP950"},
    {0x79, "CP949"},  {0x7A, "CP936"},  {0x7B, "CP932"},  {0x7C, "CP874"},     {0x7D, "CP1255"}, {0x7E, "CP1256"},
    {0x86, "CP737"},  {0x87, "CP852"},  {0x88, "CP857"},  {0xC8, "CP1250"},    {0xC9, "CP1251"}, {0xCA, "CP1254"},
    {0xCB, "CP1253"}, {0xCC, "CP1257"},
};

// An id that is not in the table, zero included, gives CP850.
const char* codePageName(unsigned char id) {
    for (const auto& c : CodePages) {
        if (c.Id == id) return c.Name;
    }
    return "CP850";
}

// Bytes of one code page to UTF-8; a byte the code page lacks is read as
// Windows-1252.
class TDecoder {
public:
    // Windows-1252 has its own converter and never opens iconv. A code page that iconv does not
    // know falls back to the same converter, so construction does not fail for an unsupported
    // name.
    explicit TDecoder(const char* name) : FWin1252(std::strcmp(name, "CP1252") == 0) {
        if (!FWin1252) FIconv = ::iconv_open("UTF-8", name);
        if (FIconv == iconv_t(-1)) FWin1252 = true;
    }
    ~TDecoder() {
        if (FIconv != iconv_t(-1)) ::iconv_close(FIconv);
    }
    TDecoder(const TDecoder&) = delete;
    TDecoder& operator=(const TDecoder&) = delete;

    // Converts one text in three steps: pure ASCII is returned as it stands, Windows-1252 goes
    // through its own table, and the rest goes through iconv. It is not const because the iconv
    // descriptor carries state.
    std::string operator()(std::string_view bytes) {
        bool ascii = true;
        for (char c : bytes) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (ascii) return std::string(bytes);
        if (FWin1252) return Win1252::ToUtf8(bytes);
        std::string out;
        ::iconv(FIconv, nullptr, nullptr, nullptr, nullptr);
        std::string in(bytes);
        char* src = in.data();
        size_t left = in.size();
        char buffer[1024];
        // Each turn converts at most one buffer of output. E2BIG just means the buffer is full: it
        // is appended and the loop goes on from src, which iconv has moved forward.
        while (left > 0) {
            char* dst = buffer;
            size_t room = sizeof buffer;
            size_t rc = ::iconv(FIconv, &src, &left, &dst, &room);
            out.append(buffer, size_t(dst - buffer));
            // On EILSEQ src stands at the offending byte. That single byte is converted as
            // Windows-1252 and stepped over; without the step the loop would meet it forever.
            if (rc == size_t(-1) && errno == EILSEQ) {
                out += Win1252::ToUtf8(std::string_view(src, 1));
                ++src;
                --left;
            } else if (rc == size_t(-1) && errno != E2BIG) {
                break;
            }
        }
        return out;
    }

private:
    bool FWin1252;
    iconv_t FIconv = iconv_t(-1);
};

// ---- the table ----

enum class TMemo { None, Dbase3, Dbase4, FoxPro };

// What the first byte of a table decides: which memo format belongs to it and whether the Visual
// FoxPro rules for header, null bits and type B apply.
struct TVersion {
    unsigned char Byte;
    TMemo Memo;
    bool Visual;  // Visual FoxPro: a 263-byte link after the fields
};

constexpr TVersion Versions[] = {
    {0x02, TMemo::None, false},   {0x03, TMemo::None, false},   {0x30, TMemo::FoxPro, true},
    {0x31, TMemo::FoxPro, true},  {0x32, TMemo::FoxPro, true},  {0x43, TMemo::Dbase4, false},
    {0x63, TMemo::Dbase4, false}, {0x83, TMemo::Dbase3, false}, {0x8B, TMemo::Dbase4, false},
    {0xCB, TMemo::Dbase4, false}, {0xF5, TMemo::FoxPro, false}, {0xFB, TMemo::FoxPro, false},
};

// One field descriptor in decoded form. Offset leaves out the deletion mark, so whoever cuts a
// field out of a record adds 1.
struct TField {
    std::string Name;
    char Type = 'C';
    size_t Offset = 0;  // in the record, after the deletion mark
    size_t Length = 0;
    int Decimals = 0;
    // Stays -1 for a field that cannot be null.
    int NullBit = -1;   // Visual FoxPro: its bit in _NullFlags
    // False for the null flags field, which takes up room in the record but gets no column.
    bool Staged = true;
    TStagingType Staging = TStagingType::Text;
};

// The bytes go through unsigned char because a plain char of 0x80 or more could be sign-extended
// and spoil the higher bytes. The caller must make sure that four bytes exist at that position.
uint32_t le32(const std::string& b, size_t at) {
    return uint32_t(static_cast<unsigned char>(b[at])) | uint32_t(static_cast<unsigned char>(b[at + 1])) << 8 |
           uint32_t(static_cast<unsigned char>(b[at + 2])) << 16 | uint32_t(static_cast<unsigned char>(b[at + 3])) << 24;
}
// The lengths in a FoxPro memo file have their high byte first, unlike the numbers in the table
// itself.
uint32_t be32(const std::string& b, size_t at) {
    return uint32_t(static_cast<unsigned char>(b[at])) << 24 | uint32_t(static_cast<unsigned char>(b[at + 1])) << 16 |
           uint32_t(static_cast<unsigned char>(b[at + 2])) << 8 | uint32_t(static_cast<unsigned char>(b[at + 3]));
}
uint16_t le16(const std::string& b, size_t at) {
    return uint16_t(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// Strips NUL bytes as well as blanks, since either may pad a field.
std::string_view trimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    return s;
}
std::string_view trim(std::string_view s) {
    s = trimRight(s);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

bool isMemo(char type) { return type == 'M' || type == 'G' || type == 'P' || type == 'W'; }

// The memo file beside the table: name.dbt or name.fpt in any case.
std::string memoName(const std::string& table, TMemo kind) {
    // The table's extension is replaced: for "dados/CLIENTES.DBF" and FoxPro the name is
    // "CLIENTES.fpt".
    return std::filesystem::path(table).stem().string() + (kind == TMemo::FoxPro ? ".fpt" : ".dbt");
}

std::string memoFile(const std::string& table, TMemo kind) {
    std::string folder = std::filesystem::path(table).parent_path().string();
    // A path without a folder part has an empty parent, which opendir would refuse, so the current
    // folder is named instead.
    return FindFile(folder.empty() ? "." : folder, memoName(table, kind));
}

// The block a memo field points at: 4 bytes (Visual FoxPro) or digits in
// blanks (0: none). False when the field holds something else.
bool memoBlock(std::string_view raw, uint64_t& block) {
    // A field 4 bytes wide is always taken as binary. Otherwise "        12" gives 12, an
    // all-blank field gives 0 and true, and "12x" gives false because parsing stops before the
    // end.
    block = 0;
    if (raw.size() == 4) {
        block = le32(std::string(raw), 0);
        return true;
    }
    std::string_view digits = trim(raw);
    return digits.empty() ||
           std::from_chars(digits.data(), digits.data() + digits.size(), block).ptr == digits.data() + digits.size();
}

// Fetches memo texts by block number. The format decides how the end is found: from a length
// stored ahead of the text, or by searching for an end mark.
class TMemoFile {
public:
    // starts: the blocks the table's records point at, asked for the first
    // time a memo without a length runs past its first block.
    TMemoFile(const std::string& path, TMemo kind, uint64_t limit, std::function<std::vector<uint64_t>()> starts)
        : FFile(path), FPath(path), FKind(kind), FLimit(limit), FLoadStarts(std::move(starts)) {
        std::string header;
        // A file shorter than 512 bytes is accepted as long as the first 8 bytes are there,
        // because Read leaves what it got in header.
        if (!FFile.Read(0, 512, header) && header.size() < 8) {
            throw EStagingError(path, "arquivo de memo sem cabeçalho");
        }
        if (kind == TMemo::FoxPro) {
            // The FoxPro block size stands in bytes 6 and 7, high byte first: 0x00 0x40 means 64.
            // A zero is replaced by 64, as it would put every memo at offset 0 and cause divisions
            // by zero later.
            FBlock = header.size() >= 8 ? (uint32_t(static_cast<unsigned char>(header[6])) << 8 |
                                            static_cast<unsigned char>(header[7]))
                                         : 0;
            if (FBlock == 0) FBlock = 64;
        } else if (kind == TMemo::Dbase4 && header.size() >= 22) {
            // Here the size is stored low byte first at byte 20. dBase III files, and headers too
            // short to hold it, keep the default of 512.
            FBlock = le16(header, 20);
            if (FBlock == 0) FBlock = 512;
        }
    }

    const std::string& Path() const { return FPath; }

    // The memo of block; nullopt for a fault, with what went wrong.
    std::optional<std::string> Read(uint64_t block, std::string& problem) const {
        // Blocks are counted from the start of the file, header included: block 3 of 512 bytes
        // begins at byte 1536.
        uint64_t offset = block * FBlock;
        if (offset >= FFile.Size()) {
            problem = "o memo aponta além do fim de \"" + FPath + "\"";
            return std::nullopt;
        }
        std::string head;
        if (FKind == TMemo::FoxPro || FKind == TMemo::Dbase4) {
            // Both formats may put 8 bytes ahead of the text, so fewer than that before the end of
            // the file is refused.
            if (!FFile.Read(offset, 8, head)) {
                problem = "memo incompleto em \"" + FPath + "\"";
                return std::nullopt;
            }
            uint64_t length = 0, start = offset + 8;
            if (FKind == TMemo::FoxPro) {
                // Bytes 4 to 7 count the text alone. The first four bytes are not looked at.
                length = be32(head, 4);
            } else if (static_cast<unsigned char>(head[0]) == 0xFF && static_cast<unsigned char>(head[1]) == 0xFF &&
                       head[2] == 0x08 && head[3] == 0x00) {
                // This stored length includes the 8 bytes of its own header: 20 means 12 bytes of
                // text. Values below 8 would wrap around when subtracted, so they count as empty.
                uint32_t stored = le32(head, 4);
                length = stored >= 8 ? stored - 8 : 0;
            } else {
                // A block without the FF FF 08 00 signature is read as dBase III text, which
                // begins at the block itself and not 8 bytes later.
                return untilMark(offset, problem);
            }
            // Checked before reading, so a damaged length cannot make Read allocate gigabytes for
            // text the file does not have.
            if (start + length > FFile.Size()) {
                problem = "o memo passa do fim de \"" + FPath + "\"";
                return std::nullopt;
            }
            std::string data;
            FFile.Read(start, size_t(length), data);
            return data;
        }
        return untilMark(offset, problem);
    }

private:
    TFile FFile;
    std::string FPath;
    TMemo FKind;
    uint64_t FBlock = 512;
    uint64_t FLimit;
    // May be empty; then only the limit and the end of the file bound a memo without a length.
    std::function<std::vector<uint64_t>()> FLoadStarts;
    // Filled on first use and kept, which is why it is mutable: Read is const, and scanning the
    // whole table for each long memo would be very slow.
    mutable std::optional<std::vector<uint64_t>> FStarts;  // sorted

    // dBase III: the text runs to its end mark 0x1A (written twice), or to
    // the end of the file. A memo whose mark is lost would otherwise run on
    // through the memos of other records: it stops, as damaged, where the
    // next memo a record points at begins, or at the limit.
    std::optional<std::string> untilMark(const uint64_t start, std::string& problem) const {
        // The caller's block number is recovered from the offset, which is exact because offsets
        // are multiples of FBlock.
        const uint64_t block = start / FBlock;
        // One byte past the limit: a memo of the limit's length has its mark there.
        uint64_t end = std::min(FFile.Size(), start + FLimit + 1);
        // Remembers what set the current end, because reaching the end of the file is accepted
        // while the other two are damage.
        enum { EndOfFile, Limit, NextMemo } stop = end < FFile.Size() ? Limit : EndOfFile;
        bool bounded = false;
        std::string out, chunk;
        uint64_t offset = start;
        while (offset < end) {
            // Checked at each turn but acted on once. Memos that end inside their first block
            // never get here, so a table of short memos is spared the scan of its records.
            if (!bounded && offset >= start + FBlock) {
                // Past its first block: no further than the next memo.
                bounded = true;
                if (!FStarts) FStarts = FLoadStarts ? FLoadStarts() : std::vector<uint64_t>{};
                // Finds the first start strictly after this block. With starts 3 and 7 and blocks
                // of 512 bytes, the memo of block 3 may run to byte 3584. Other records pointing
                // at block 3 itself do not cut it short.
                auto next = std::upper_bound(FStarts->begin(), FStarts->end(), block);
                if (next != FStarts->end() && *next * FBlock < end) {
                    end = *next * FBlock;
                    stop = NextMemo;
                }
            }
            uint64_t want = std::min<uint64_t>(4096, end - offset);
            // Until the bound is known a read stops at the end of the first block, so no byte of a
            // neighbouring memo is taken in before the check above has run.
            if (!bounded) want = std::min(want, start + FBlock - offset);
            FFile.Read(offset, size_t(want), chunk);
            // The first mark ends the text and is not part of it; whatever follows in the chunk is
            // dropped.
            size_t mark = chunk.find('\x1A');
            if (mark != std::string::npos) {
                out.append(chunk, 0, mark);
                return out;
            }
            out += chunk;
            offset += chunk.size();
            // No progress, as when the file shrank or a read failed: leaving here keeps the loop
            // from spinning.
            if (chunk.empty()) break;
        }
        // The last memo of a file may lack its mark: what was read up to the end counts as its
        // text.
        if (stop == EndOfFile) return out;
        problem = "memo danificado em \"" + FPath + "\": sem a marca de fim " +
                  (stop == Limit ? "em " + std::to_string(FLimit) + " bytes"
                                 : "antes do bloco " + std::to_string(end / FBlock) +
                                       ", onde começa o memo de outro registro");
        return std::nullopt;
    }
};

// Picks the column type from the field type and, for N, from its width and decimals. Stage calls
// it once Length and Decimals are final, and the conversion of N and F values branches on the
// result.
TStagingType stagingType(const TField& f, bool visual) {
    switch (f.Type) {
        case 'N':
            // Nine digits reach 999,999,999, which fits 32 bits, and eighteen digits fit 64 bits.
            // Wider whole numbers could overflow an integer and become floating point.
            if (f.Decimals == 0) return f.Length <= 9 ? TStagingType::Integer : f.Length <= 18 ? TStagingType::Largeint
                                                                                            : TStagingType::Float;
            return f.Decimals <= 4 ? TStagingType::Decimal : TStagingType::Float;
        case 'F': return TStagingType::Float;
        case 'D': return TStagingType::Date;
        case 'L': return TStagingType::Boolean;
        case 'M': return TStagingType::Memo;
        case 'G':
        case 'P':
        case 'W':
        case 'Q': return TStagingType::Blob;
        // The same letter is a double in Visual FoxPro and a binary memo elsewhere, so each use of
        // type B has to look at the version.
        case 'B': return visual ? TStagingType::Float : TStagingType::Blob;
        case 'I': return TStagingType::Integer;
        case 'Y': return TStagingType::Currency;
        case 'T': return TStagingType::DateTime;
        default: return TStagingType::Text;
    }
}

bool knownType(char t) { return std::strchr("CNFDLMGPBIYTVQW0", t) != nullptr; }

// Julian day 2415019 is 30 December 1899, day zero of TDateTime. Day 2451545, 1 January 2000,
// gives 36526.
double julianToSerial(int64_t jd) { return double(jd - 2415019); }

}  // namespace

std::string FindFile(const std::string& folder, const std::string& table) {
    std::string wanted = table;
    if (std::filesystem::path(wanted).extension().empty()) wanted += ".dbf";
    DIR* dir = ::opendir(folder.c_str());
    // A folder that cannot be opened gives the same answer as one without the file.
    if (!dir) return "";
    std::string found;
    // The search goes on after a match that differs in case, since the exact name may still come.
    // Without an exact one, the last match in directory order is returned.
    while (dirent* e = ::readdir(dir)) {
        if (SysUtils::SameText(e->d_name, wanted)) {
            found = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + e->d_name;
            if (std::string(e->d_name) == wanted) break;  // the exact name wins
        }
    }
    ::closedir(dir);
    return found;
}

// Works in a fixed order: header, fields, record count, memo file, columns, rows. The checks rely
// on staged.Fail not returning, as the lines after them use the values just tested.
void Stage(TStagingDatabase& db, const std::string& path, const TOptions& options) {
    TFile file(path);
    TStagingFile staged(db, path, options.Schema);
    std::string header;
    // Fewer than 32 bytes cannot hold the fixed header; the size reached is reported as the
    // position of the fault.
    if (!file.Read(0, 32, header)) staged.Fail("não é um arquivo dBase (cabeçalho incompleto)", {.Offset = int64_t(header.size())});
    unsigned char versionByte = static_cast<unsigned char>(header[0]);
    // These two get a message of their own; otherwise they would fail below as an unknown version.
    if (versionByte == 0x04 || versionByte == 0x8C) staged.Fail("arquivo do dBase 7, que não é lido");
    const TVersion* version = nullptr;
    for (const auto& v : Versions) {
        if (v.Byte == versionByte) version = &v;
    }
    if (!version) staged.Fail("não é um arquivo dBase (versão desconhecida)", {.Offset = 0});
    // The date of the header serves purely as a plausibility test and is not stored. Zero month
    // and day pass.
    int month = header[2], day = header[3];
    if (month > 12 || day > 31) staged.Fail("não é um arquivo dBase (data do cabeçalho inválida)", {.Offset = 1});
    uint64_t records = le32(header, 4);
    size_t headerLength = le16(header, 8);
    size_t recordLength = le16(header, 10);
    unsigned char language = static_cast<unsigned char>(header[29]);
    // 65 is the smallest header possible: 32 fixed bytes, one field descriptor of 32 and the end
    // mark. The upper bound also keeps the subtraction from the file size further down from
    // wrapping.
    if (headerLength < 65 || headerLength > file.Size()) {
        staged.Fail("o cabeçalho diz ter " + std::to_string(headerLength) + " bytes, e o arquivo tem " +
                        std::to_string(file.Size()),
                    {.Offset = 8});
    }
    // Holds the header from byte 0, so at is both an index here and a position in the file for
    // messages.
    std::string descriptors;
    file.Read(0, headerLength, descriptors);

    // The field descriptors, up to their end mark.
    std::vector<TField> fields;
    size_t at = 32;
    size_t offset = 0;
    int nullBits = 0;
    // Made before the fields are read because their names are in the table's code page too.
    TDecoder decode(codePageName(language));
    while (true) {
        // Two bounds checks stand around the test for the mark. This one protects the single byte
        // read next; the other guards a full descriptor. The mark may be the header's last byte,
        // so it must be tested before 32 bytes are demanded.
        if (at >= headerLength) staged.Fail("os campos não terminam dentro do cabeçalho", {.Offset = int64_t(at)});
        if (descriptors[at] == '\x0D') break;
        if (at + 32 > headerLength) staged.Fail("os campos não terminam dentro do cabeçalho", {.Offset = int64_t(at)});
        TField f;
        std::string_view name(descriptors.data() + at, 11);
        // The name ends at the first NUL; one that fills all 11 bytes has none, and then find's
        // npos is cut down to the full size.
        name = name.substr(0, std::min(name.find('\0'), name.size()));
        f.Name = decode(trim(name));
        f.Type = char(std::toupper(static_cast<unsigned char>(descriptors[at + 11])));
        f.Length = static_cast<unsigned char>(descriptors[at + 16]);
        f.Decimals = static_cast<unsigned char>(descriptors[at + 17]);
        unsigned char flags = static_cast<unsigned char>(descriptors[at + 18]);
        // A length byte of 44 with 1 in the decimals byte makes 300. Decimals is then cleared, as
        // it held no scale.
        if (f.Type == 'C' && !version->Visual) {
            // Clipper keeps longer texts' length in the decimals byte.
            f.Length += size_t(f.Decimals) * 256;
            f.Decimals = 0;
        }
        TFilePosition where{.Offset = int64_t(at), .Field = f.Name};
        if (f.Name.empty()) staged.Fail("campo sem nome", where);
        if (!knownType(f.Type)) staged.Fail(std::string("tipo de campo desconhecido '") + f.Type + "'", where);
        if (f.Length == 0) staged.Fail("campo de tamanho zero", where);
        // Offsets are the running sum of the lengths: fields of 10 and 8 bytes stand at 0 and 10.
        f.Offset = offset;
        offset += f.Length;
        if (f.Type == '0') {
            f.Staged = false;  // _NullFlags of Visual FoxPro
        } else if (version->Visual && (flags & 0x02)) {
            f.NullBit = nullBits++;
        }
        // The extra bit follows the field's own null bit. A nullable V that comes first uses bits
        // 0 and 1, and the next nullable field gets bit 2. Leaving this out would shift every
        // later null bit.
        if (version->Visual && (f.Type == 'V' || f.Type == 'Q')) ++nullBits;  // their length bit
        f.Staging = stagingType(f, version->Visual);
        fields.push_back(std::move(f));
        at += 32;
    }
    if (fields.empty()) staged.Fail("tabela sem campos", {.Offset = 32});
    // Two fields put the mark at byte 96, so the header needs at least 97 bytes, or 360 in Visual
    // FoxPro. A longer header is accepted, and the records are read from headerLength, not from
    // here.
    size_t dataStart = at + 1 + (version->Visual ? 263 : 0);
    if (dataStart > headerLength) {
        staged.Fail("o cabeçalho diz ter " + std::to_string(headerLength) + " bytes, e os campos ocupam " +
                        std::to_string(dataStart),
                    {.Offset = 8});
    }
    // The extra byte is the deletion mark. As no field is empty, passing this also guarantees a
    // record length of at least 2, on which the divisions below depend.
    if (recordLength != offset + 1) {
        staged.Fail("o cabeçalho diz que o registro tem " + std::to_string(recordLength) +
                        " bytes, e os campos somam " + std::to_string(offset + 1),
                    {.Offset = 10});
    }
    // Points into fields, so that vector must not grow or move from here on.
    const TField* nullFlags = nullptr;
    for (const auto& f : fields) {
        if (f.Type == '0') nullFlags = &f;
    }
    // An incomplete last record is not counted: 62 bytes after the header with records of 19 make
    // 3. Extra bytes after the announced records are tolerated.
    uint64_t available = (file.Size() - headerLength) / recordLength;
    if (available < records) {
        staged.Fail("arquivo truncado: o cabeçalho diz " + std::to_string(records) + " registros, e há " +
                        std::to_string(available),
                    {.Row = int64_t(available + 1), .Offset = int64_t(headerLength + available * recordLength)});
    }

    std::optional<TMemoFile> memo;
    bool needsMemo = false;
    // The same condition decides here which fields need the file, in the scan which blocks are
    // starts, and in the record loop which types read memos. The three must stay in step, or memo
    // would be used while empty.
    for (const auto& f : fields) needsMemo = needsMemo || isMemo(f.Type) || (f.Type == 'B' && !version->Visual);
    if (needsMemo) {
        if (version->Memo == TMemo::None) staged.Fail("campo de memo numa tabela sem arquivo de memo");
        std::string memoPath = memoFile(path, version->Memo);
        if (memoPath.empty()) {
            staged.Fail("o arquivo de memo \"" + memoName(path, version->Memo) + "\" não foi encontrado");
        }
        // Every block a record points at (deleted ones too: their memos
        // still stand there), read once when a memo first needs them.
        auto starts = [&]() {
            // The lambda refers to locals of this function that are declared before memo and so
            // outlive it.
            std::vector<uint64_t> blocks;
            // About 4 MiB are read at a time. A record length is a 16-bit number, so a batch holds
            // at least 64 records.
            const uint64_t batch = std::max<uint64_t>(1, (4u << 20) / recordLength);
            std::string data;
            for (uint64_t first = 0; first < records; first += batch) {
                uint64_t count = std::min(batch, records - first);
                file.Read(headerLength + first * recordLength, size_t(count * recordLength), data);
                // After a short read just the complete records are searched.
                for (size_t r = 0; (r + 1) * recordLength <= data.size(); ++r) {
                    for (const TField& f : fields) {
                        uint64_t block = 0;
                        // A reference that cannot be parsed is passed over here; the record loop
                        // refuses it if its row is not deleted.
                        if ((isMemo(f.Type) || (f.Type == 'B' && !version->Visual)) &&
                            memoBlock(std::string_view(data).substr(r * recordLength + 1 + f.Offset, f.Length),
                                      block) &&
                            block != 0) {
                            blocks.push_back(block);
                        }
                    }
                }
            }
            // The order is required by the binary search in untilMark. Several records may name
            // the same block, and one entry is enough.
            std::sort(blocks.begin(), blocks.end());
            blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
            return blocks;
        };
        memo.emplace(memoPath, version->Memo, options.MemoLimit, starts);
    }

    std::vector<TStagingColumn> columns;
    for (const auto& f : fields) {
        // The record loop skips the same fields. Values are set without naming a column, so both
        // loops must agree on which fields count and in what order.
        if (!f.Staged) continue;
        TStagingColumn c{f.Name, f.Staging};
        if (c.Type == TStagingType::Text) c.Size = int(f.Length);
        if (c.Type == TStagingType::Decimal) {
            // The width of the field, in which a sign and the decimal point also take a place.
            c.Precision = int(f.Length);
            c.Scale = f.Decimals;
        }
        columns.push_back(std::move(c));
    }
    std::string table = options.Table.empty() ? std::filesystem::path(path).stem().string() : options.Table;
    staged.AddTable(table, std::move(columns));

    // The records, a batch at a time.
    const uint64_t batch = std::max<uint64_t>(1, (4u << 20) / recordLength);
    std::string data;
    for (uint64_t first = 0; first < records; first += batch) {
        uint64_t count = std::min(batch, records - first);
        uint64_t base = headerLength + first * recordLength;
        // The size was checked before, so this is reached when the file shrinks or a read fails
        // meanwhile. The row named is the first one not read whole.
        if (!file.Read(base, size_t(count * recordLength), data)) {
            staged.Fail("arquivo truncado", {.Row = int64_t(first + data.size() / recordLength + 1),
                                             .Offset = int64_t(base + data.size())});
        }
        for (uint64_t r = 0; r < count; ++r) {
            // A view into the batch buffer, valid until the next read; so are the field views cut
            // from it.
            std::string_view record(data.data() + r * recordLength, recordLength);
            // Rows are counted from 1 and deleted records are counted too, so the number in a
            // message is the physical place in the table.
            int64_t row = int64_t(first + r + 1);
            uint64_t position = base + r * recordLength;
            // Deleted records are left before BeginRow, so they leave no half-started row behind.
            if (record[0] == '*') continue;
            if (record[0] != ' ') staged.Fail("marca de registro inválida", {.Row = row, .Offset = int64_t(position)});
            auto isNullBit = [&](const TField& f) {
                // Without a null flags field, or with a bit beyond its length, the value counts as
                // present.
                if (f.NullBit < 0 || !nullFlags) return false;
                size_t byte = size_t(f.NullBit) / 8;
                if (byte >= nullFlags->Length) return false;
                // Bits are counted from the lowest of each byte: bit 10 is in byte 1 at shift 2.
                return ((static_cast<unsigned char>(record[1 + nullFlags->Offset + byte]) >> (f.NullBit % 8)) & 1) != 0;
            };
            staged.BeginRow();
            for (const TField& f : fields) {
                if (!f.Staged) continue;
                std::string_view raw = record.substr(1 + f.Offset, f.Length);
                // The null bit is looked at before the content, since the bytes of a null field
                // need not make a valid value.
                if (isNullBit(f)) {
                    staged.SetNull();
                    continue;
                }
                TFilePosition where{.Row = row, .Offset = int64_t(position + 1 + f.Offset), .Field = f.Name};
                switch (f.Type) {
                    case 'C':
                    case 'V': {
                        std::string_view text = trimRight(raw);
                        if (text.empty()) {
                            staged.SetNull();
                        } else {
                            staged.SetText(decode(text));
                        }
                        break;
                    }
                    case 'N':
                    case 'F': {
                        std::string text(trim(raw));
                        // from_chars accepts a point and no comma, whatever the locale.
                        std::replace(text.begin(), text.end(), ',', '.');
                        // A field filled with asterisks is how dBase shows a number too wide for
                        // it, so it holds no value.
                        if (text.empty() || text.find_first_not_of('*') == std::string::npos) {
                            staged.SetNull();
                            break;
                        }
                        if (f.Staging == TStagingType::Integer || f.Staging == TStagingType::Largeint) {
                            int64_t v = 0;
                            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
                            // The whole text has to be consumed. "12.0" in a field without
                            // decimals stops at the point and goes on to the floating point
                            // attempt below, which yields 12.
                            if (ec == std::errc() && end == text.data() + text.size()) {
                                staged.SetInteger(v);
                                break;
                            }
                        } else if (f.Staging == TStagingType::Decimal) {
                            int64_t scaled = 0;
                            if (SourceBackend::ParseDecimal(text, scaled)) {
                                staged.SetCurrency(Currency::FromScaled(scaled));
                                break;
                            }
                        }
                        // The common last attempt, for F fields and for what the exact parsers
                        // above refused.
                        double d = 0;
                        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
                        // from_chars also reads "inf" and "nan", which isfinite turns away.
                        if (ec == std::errc() && end == text.data() + text.size() && std::isfinite(d)) {
                            if (f.Staging == TStagingType::Float) {
                                staged.SetFloat(d);
                            } else if (f.Staging == TStagingType::Decimal && std::fabs(d) < 9e14) {
                                staged.SetCurrency(Currency(d));
                            } else if (std::fabs(d) < 9.2e18) {
                                // The bound keeps the cast within 64 bits, as converting a larger
                                // double would be undefined. "12.7" in a whole-number field is
                                // rounded to 13.
                                staged.SetInteger(int64_t(std::nearbyint(d)));
                            } else {
                                staged.SetNull();
                            }
                        } else {
                            staged.SetNull();  // a number the writing program left unreadable
                        }
                        break;
                    }
                    case 'D': {
                        std::string_view text = trim(raw);
                        int y = 0, m = 0, d = 0;
                        TDateTime value;
                        // The text is year, month and day without separators: "20240229" gives
                        // 2024, 2 and 29. A blank or impossible date becomes NULL and does not
                        // stop the import.
                        bool ok = text.size() == 8 && std::from_chars(text.data(), text.data() + 4, y).ec == std::errc() &&
                                  std::from_chars(text.data() + 4, text.data() + 6, m).ec == std::errc() &&
                                  std::from_chars(text.data() + 6, text.data() + 8, d).ec == std::errc() &&
                                  SysUtils::TryEncodeDate(y, m, d, value);
                        if (ok) {
                            staged.SetDateTime(value);
                        } else {
                            staged.SetNull();
                        }
                        break;
                    }
                    case 'L': {
                        // Just the first byte counts, in either case. A blank or a question mark
                        // falls to NULL.
                        char c = raw.empty() ? ' ' : char(std::toupper(static_cast<unsigned char>(raw[0])));
                        if (c == 'T' || c == 'Y') {
                            staged.SetBoolean(true);
                        } else if (c == 'F' || c == 'N') {
                            staged.SetBoolean(false);
                        } else {
                            staged.SetNull();
                        }
                        break;
                    }
                    case 'I':
                        // The width comes from the descriptor, and le32 checks no bounds, so the
                        // width is verified first.
                        if (raw.size() != 4) staged.Fail("campo inteiro com tamanho diferente de 4", where);
                        // The cast restores the sign: four bytes of 0xFF are -1.
                        staged.SetInteger(int32_t(le32(std::string(raw), 0)));
                        break;
                    case 'Y': {
                        if (raw.size() != 8) staged.Fail("campo de valor com tamanho diferente de 8", where);
                        std::string b(raw);
                        // The low half comes first. The integer is passed on as already scaled, so
                        // money never goes through a double and loses no digit.
                        int64_t v = int64_t(uint64_t(le32(b, 0)) | uint64_t(le32(b, 4)) << 32);
                        staged.SetCurrency(Currency::FromScaled(v));
                        break;
                    }
                    case 'T': {
                        if (raw.size() != 8) staged.Fail("campo de data e hora com tamanho diferente de 8", where);
                        std::string b(raw);
                        // The first four bytes are the day and the last four the milliseconds
                        // since midnight.
                        int64_t jd = int32_t(le32(b, 0));
                        int64_t ms = int32_t(le32(b, 4));
                        // Day zero is an empty value. A full 86,400,000 milliseconds is let
                        // through and gives the next midnight for dates from day zero on.
                        if (jd == 0 || ms < 0 || ms > 86400000) {
                            staged.SetNull();
                            break;
                        }
                        double serial = julianToSerial(jd);
                        double fraction = double(ms) / SysUtils::MSecsPerDay;
                        // In a TDateTime the fraction counts forward in the day even when the
                        // whole part is negative. Day -1 at 06:00 is therefore -1.25, not -0.75.
                        staged.SetDateTime(TDateTime(serial >= 0 ? serial + fraction : serial - fraction));
                        break;
                    }
                    case 'B':
                        if (version->Visual) {
                            if (raw.size() != 8) staged.Fail("campo duplo com tamanho diferente de 8", where);
                            double d = 0;
                            // Copied because a view into the record has no particular alignment
                            // for a double.
                            std::memcpy(&d, raw.data(), 8);
                            staged.SetFloat(d);
                            break;
                        }
                        [[fallthrough]];
                    case 'M':
                    case 'G':
                    case 'P':
                    case 'W': {
                        uint64_t block = 0;
                        // Told apart from block 0, which is a valid way to say that the record has
                        // no memo.
                        if (!memoBlock(raw, block)) staged.Fail("referência de memo inválida", where);
                        if (block == 0) {
                            staged.SetNull();
                            break;
                        }
                        std::string problem;
                        // memo is filled whenever the table has a field of these types, so it can
                        // be used without a test.
                        std::optional<std::string> content = memo->Read(block, problem);
                        if (!content) staged.Fail(problem, where);
                        // Memo texts lose their trailing blanks and are decoded like C fields; the
                        // other kinds are binary, and trimming or decoding would damage them.
                        if (f.Type == 'M') {
                            std::string_view text = trimRight(*content);
                            if (text.empty()) {
                                staged.SetNull();
                            } else {
                                staged.SetText(decode(text));
                            }
                        } else {
                            staged.SetBlob(*content);
                        }
                        break;
                    }
                    case 'Q':
                        staged.SetBlob(raw);
                        break;
                    default:
                        staged.SetText(decode(trimRight(raw)));
                        break;
                }
            }
            staged.EndRow();
        }
    }
    // An exception anywhere above leaves the function before this call, so a table read in part is
    // never committed.
    staged.Commit();
}

}  // namespace LeitorDBF
