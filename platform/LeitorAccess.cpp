#include "platform/LeitorAccess.h"

#include "platform/Utf8.h"
#include "platform/Win1252.h"

#include <mdbtools.h>

#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <vector>

namespace LeitorAccess {

namespace {

// ---- the header ----

constexpr size_t kHeaderSize = 0x98;

// The header past 0x18 is kept under RC4 with this fixed key.
void rc4(std::vector<unsigned char>& data, size_t from, size_t count) {
    const unsigned char key[4] = {0xc7, 0xda, 0x39, 0x6b};
    unsigned char s[256];
    for (int i = 0; i < 256; ++i) s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % 4]) & 0xff;
        std::swap(s[i], s[j]);
    }
    int i = 0, j = 0;
    for (size_t k = 0; k < count && from + k < data.size(); ++k) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        data[from + k] ^= s[(s[i] + s[j]) & 0xff];
    }
}

uint16_t u16(const std::vector<unsigned char>& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }

// ---- the stream from the reading process ----

enum TTag : unsigned char {
    tagNull,
    tagInteger,
    tagFloat,
    tagText,
    tagBlob,
    tagCurrency,
    tagDateTime,
    tagBoolean,
};

enum TMessage : unsigned char { msgTable = 'T', msgRow = 'R', msgIndex = 'I', msgEnd = 'E', msgError = 'X' };

class TWriter {
public:
    explicit TWriter(int fd) : FFd(fd) {}
    void Byte(unsigned char b) { FBuffer.push_back(char(b)); }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) Byte(static_cast<unsigned char>(v >> (8 * i)));
    }
    void I64(int64_t v) {
        uint64_t u = uint64_t(v);
        for (int i = 0; i < 8; ++i) Byte(static_cast<unsigned char>(u >> (8 * i)));
    }
    void Double(double d) {
        int64_t v = 0;
        std::memcpy(&v, &d, 8);
        I64(v);
    }
    void Bytes(const void* data, size_t n) {
        U32(uint32_t(n));
        FBuffer.append(static_cast<const char*>(data), n);
        if (FBuffer.size() > 65536) Flush();
    }
    void Text(std::string_view t) { Bytes(t.data(), t.size()); }
    void Flush() {
        size_t done = 0;
        while (done < FBuffer.size()) {
            ssize_t n = ::write(FFd, FBuffer.data() + done, FBuffer.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) _exit(3);
            done += size_t(n);
        }
        FBuffer.clear();
    }

private:
    int FFd;
    std::string FBuffer;
};

[[noreturn]] void childFail(TWriter& out, std::string_view message) {
    out.Byte(msgError);
    out.Text(message);
    out.Flush();
    _exit(0);
}

TStagingType columnType(const MdbColumn* col) {
    switch (col->col_type) {
        case MDB_BOOL: return TStagingType::Boolean;
        case MDB_BYTE:
        case MDB_INT: return TStagingType::Smallint;
        case MDB_LONGINT: return TStagingType::Integer;
        case MDB_MONEY: return TStagingType::Currency;
        case MDB_FLOAT:
        case MDB_DOUBLE: return TStagingType::Float;
        case MDB_DATETIME: return TStagingType::DateTime;
        case MDB_NUMERIC: return TStagingType::Decimal;
        case MDB_MEMO: return TStagingType::Memo;
        case MDB_OLE:
        case MDB_BINARY: return TStagingType::Blob;
        default: return TStagingType::Text;
    }
}

// The converters libmdb opens, loaded here once and kept: the reading
// process then finds them loaded and does not have to load a module
// while another thread of ours might have held the loader's lock when
// the process was forked.
void keepConverters(const std::string& charset) {
    static std::mutex lock;
    // Never destroyed: the handles are for the whole run.
    static auto* kept = new std::vector<std::pair<std::string, std::vector<iconv_t>>>;
    std::lock_guard<std::mutex> guard(lock);
    for (const auto& k : *kept) {
        if (k.first == charset) return;
    }
    std::vector<iconv_t> handles;
    for (const char* other : {"UCS-2LE", charset.c_str()}) {
        handles.push_back(::iconv_open("UTF-8", other));
        handles.push_back(::iconv_open(other, "UTF-8"));
    }
    kept->emplace_back(charset, std::move(handles));
}

std::string jet3Charset(const THeader& header) {
    return "CP" + std::to_string(header.CodePage ? header.CodePage : 1252);
}

// The reading process: libmdb on the file, every user table streamed.
void readTables(TWriter& out, const std::string& file, const THeader& header, uint64_t fileSize) {
    int devnull = ::open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
        // libmdb's own complaints and dumps of damaged pages.
        ::dup2(devnull, STDOUT_FILENO);
        ::dup2(devnull, STDERR_FILENO);
    }
    // A fall of libmdb leaves no core file behind (nor the time to write one).
    rlimit core{};
    ::setrlimit(RLIMIT_CORE, &core);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // A damaged catalogue can make libmdb grow without end. A sound file
    // needs its bound columns and the largest object it holds, beyond
    // what the process had mapped when it was forked.
    rlim_t mapped = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        unsigned long pages = 0;
        if (std::fscanf(statm, "%lu", &pages) == 1) mapped = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE));
        std::fclose(statm);
    }
    rlimit memory{};
    memory.rlim_cur = memory.rlim_max = mapped + (rlim_t(512) << 20) + rlim_t(2) * fileSize;
    ::setrlimit(RLIMIT_AS, &memory);
#endif
    ::setenv("MDB_JET3_CHARSET", jet3Charset(header).c_str(), 1);
    ::setenv("MDB_ICONV", "UTF-8", 1);
    MdbHandle* mdb = mdb_open(file.c_str(), MDB_NOFLAGS);
    if (!mdb) childFail(out, "não é um banco de dados Access que se possa ler");
    constexpr size_t kBind = 256 * 1024;
    mdb_set_bind_size(mdb, kBind);
    mdb_set_boolean_fmt_numbers(mdb);
    if (!mdb_read_catalog(mdb, MDB_TABLE)) childFail(out, "o catálogo de tabelas está danificado");
    // No table holds more rows than its bytes allow; past that the
    // pages go round in a loop.
    const uint64_t maxRows = fileSize / 2 + 16;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry)) continue;
        MdbTableDef* table = mdb_read_table(entry);
        if (!table) childFail(out, std::string("a tabela \"") + entry->object_name + "\" está danificada");
        if (!mdb_read_columns(table) || table->num_cols == 0 || table->num_cols > MDB_MAX_COLS) {
            childFail(out, std::string("as colunas da tabela \"") + entry->object_name + "\" estão danificadas");
        }
        // The table's own indexes (not the references to other tables'),
        // read while its definition is at hand.
        std::vector<std::vector<std::string>> indexes;
        mdb_read_indices(table);
        for (unsigned k = 0; table->indices && k < table->indices->len; ++k) {
            auto* index = static_cast<MdbIndex*>(g_ptr_array_index(table->indices, k));
            if (index->index_type == 2 || index->num_keys == 0 || index->num_keys > MDB_MAX_IDX_COLS) continue;
            std::vector<std::string> keys;
            for (unsigned c = 0; c < index->num_keys; ++c) {
                int number = index->key_col_num[c];
                if (number < 1 || unsigned(number) > table->num_cols) break;
                keys.push_back(static_cast<MdbColumn*>(g_ptr_array_index(table->columns, unsigned(number - 1)))->name);
            }
            if (keys.size() == index->num_keys) indexes.push_back(std::move(keys));
        }
        mdb_rewind_table(table);
        out.Byte(msgTable);
        out.Text(table->name);
        out.U32(table->num_cols);
        std::vector<std::vector<char>> bound(table->num_cols);
        std::vector<int> lengths(table->num_cols);
        std::vector<MdbColumn*> columns(table->num_cols);
        for (unsigned c = 0; c < table->num_cols; ++c) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
            columns[c] = col;
            TStagingType type = columnType(col);
            int size = type == TStagingType::Text ? (header.Version == 0 ? col->col_size : col->col_size / 2) : 0;
            out.Text(col->name);
            out.Byte(static_cast<unsigned char>(type));
            out.U32(uint32_t(size));
            out.U32(uint32_t(col->col_prec));
            out.U32(uint32_t(col->col_scale));
            if (col->col_type != MDB_MEMO) {
                bound[c].assign(kBind, '\0');
                mdb_bind_column(table, int(c + 1), bound[c].data(), &lengths[c]);
            }
        }
        uint64_t rows = 0;
        std::vector<MdbField> fields(MDB_MAX_COLS);
        std::vector<bool> isNull(table->num_cols);
        std::vector<int> starts(table->num_cols), sizes(table->num_cols);
        const size_t page = size_t(mdb->fmt->pg_size);
        while (mdb_fetch_row(table)) {
            if (++rows > maxRows) childFail(out, std::string("a tabela \"") + table->name + "\" está danificada");
            // The row once more for what the binding does not tell: NULL
            // apart from the empty text, and where each value lies.
            int rowStart = 0;
            size_t rowSize = 0;
            if (table->cur_row == 0 || mdb_find_row(mdb, int(table->cur_row - 1), &rowStart, &rowSize) != 0) {
                childFail(out, std::string("a tabela \"") + table->name + "\" está danificada");
            }
            int cracked = mdb_crack_row(table, rowStart, rowSize, fields.data());
            std::fill(isNull.begin(), isNull.end(), true);
            for (int f = 0; f < cracked && f < MDB_MAX_COLS; ++f) {
                int c = fields[size_t(f)].colnum;
                if (c < 0 || unsigned(c) >= table->num_cols) continue;
                isNull[size_t(c)] = fields[size_t(f)].is_null;
                starts[size_t(c)] = fields[size_t(f)].start;
                sizes[size_t(c)] = fields[size_t(f)].siz;
            }
            out.Byte(msgRow);
            for (unsigned c = 0; c < table->num_cols; ++c) {
                MdbColumn* col = columns[c];
                const char* text = bound[c].empty() ? "" : bound[c].data();
                if (col->col_type == MDB_BOOL) {
                    out.Byte(tagBoolean);
                    out.Byte(std::strcmp(text, "0") != 0 && text[0] != '\0');
                    continue;
                }
                int start = starts[c], size = sizes[c];
                bool inPage = start >= 0 && size >= 0 && size_t(start) + size_t(size) <= page;
                if (isNull[c] || !inPage) {
                    out.Byte(tagNull);
                    continue;
                }
                const unsigned char* at = mdb->pg_buf + start;
                auto need = [&](int n) { return size >= n; };
                switch (col->col_type) {
                    case MDB_BYTE:
                        if (!need(1)) { out.Byte(tagNull); break; }
                        out.Byte(tagInteger);
                        out.I64(at[0]);
                        break;
                    case MDB_INT:
                        if (!need(2)) { out.Byte(tagNull); break; }
                        out.Byte(tagInteger);
                        out.I64(int16_t(at[0] | (at[1] << 8)));
                        break;
                    case MDB_LONGINT: {
                        if (!need(4)) { out.Byte(tagNull); break; }
                        uint32_t v = uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
                        out.Byte(tagInteger);
                        out.I64(int32_t(v));
                        break;
                    }
                    case MDB_MONEY: {
                        if (!need(8)) { out.Byte(tagNull); break; }
                        uint64_t v = 0;
                        for (int k = 7; k >= 0; --k) v = v << 8 | at[k];
                        out.Byte(tagCurrency);
                        out.I64(int64_t(v));
                        break;
                    }
                    case MDB_FLOAT: {
                        if (!need(4)) { out.Byte(tagNull); break; }
                        float f = 0;
                        std::memcpy(&f, at, 4);
                        out.Byte(tagFloat);
                        out.Double(f);
                        break;
                    }
                    case MDB_DOUBLE:
                    case MDB_DATETIME: {
                        if (!need(8)) { out.Byte(tagNull); break; }
                        double d = 0;
                        std::memcpy(&d, at, 8);
                        out.Byte(col->col_type == MDB_DOUBLE ? tagFloat : tagDateTime);
                        out.Double(d);
                        break;
                    }
                    case MDB_BINARY:
                        out.Byte(tagBlob);
                        out.Bytes(at, size_t(size));
                        break;
                    case MDB_MEMO: {
                        char* memo = mdb_col_to_string(mdb, mdb->pg_buf, start, col->col_type, size);
                        out.Byte(tagText);
                        out.Text(memo ? memo : "");
                        g_free(memo);
                        break;
                    }
                    case MDB_OLE: {
                        size_t length = 0;
                        void* bytes = mdb_ole_read_full(mdb, col, &length);
                        if (!bytes) {
                            out.Byte(tagNull);
                            break;
                        }
                        out.Byte(tagBlob);
                        out.Bytes(bytes, length);
                        std::free(bytes);
                        break;
                    }
                    default:
                        out.Byte(tagText);
                        out.Text(std::string_view(text, strnlen(text, kBind)));
                        break;
                }
            }
        }
        for (const auto& keys : indexes) {
            out.Byte(msgIndex);
            out.U32(uint32_t(keys.size()));
            for (const auto& k : keys) out.Text(k);
        }
        mdb_free_tabledef(table);
    }
    out.Byte(msgEnd);
    out.Flush();
    mdb_close(mdb);
}

// Nothing of the child may go back into the parent's code: whatever ends
// the reading ends the process.
[[noreturn]] void readInChild(int fd, const std::string& file, const THeader& header, uint64_t fileSize) {
    TWriter out(fd);
    try {
        readTables(out, file, header, fileSize);
    } catch (const std::exception& e) {
        childFail(out, std::string("o arquivo está danificado (") + e.what() + ")");
    } catch (...) {
        childFail(out, "o arquivo está danificado");
    }
    _exit(0);
}

// The parent's side of the stream: reads with a limit on the time
// without progress.
class TReader {
public:
    TReader(int fd, int stallSeconds, TStagingFile& file) : FFd(fd), FStall(stallSeconds), FFile(file) {}

    unsigned char Byte() {
        need(1);
        return static_cast<unsigned char>(FBuffer[FPos++]);
    }
    uint32_t U32() {
        need(4);
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(FBuffer[FPos + size_t(i)]);
        FPos += 4;
        return v;
    }
    int64_t I64() {
        need(8);
        uint64_t v = 0;
        for (int i = 7; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(FBuffer[FPos + size_t(i)]);
        FPos += 8;
        return int64_t(v);
    }
    double Double() {
        int64_t v = I64();
        double d = 0;
        std::memcpy(&d, &v, 8);
        return d;
    }
    std::string Text() {
        uint32_t n = U32();
        need(n);
        std::string out = FBuffer.substr(FPos, n);
        FPos += n;
        return out;
    }
    bool Ended() const { return FEnded; }

private:
    int FFd;
    int FStall;
    TStagingFile& FFile;
    std::string FBuffer;
    size_t FPos = 0;
    bool FEnded = false;

    void need(size_t n) {
        while (FBuffer.size() - FPos < n) {
            if (FPos > 0) {
                FBuffer.erase(0, FPos);
                FPos = 0;
            }
            pollfd p{FFd, POLLIN, 0};
            int rc = ::poll(&p, 1, FStall * 1000);
            if (rc < 0 && errno == EINTR) continue;
            if (rc == 0) FFile.Fail("a leitura do arquivo parou (arquivo danificado?)");
            char chunk[65536];
            ssize_t got = ::read(FFd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                FEnded = true;
                throw std::out_of_range("fim");
            }
            FBuffer.append(chunk, size_t(got));
        }
    }
};

// The reading process, ended and collected on every way out.
class TChild {
public:
    explicit TChild(pid_t pid) : FPid(pid) {}
    ~TChild() {
        if (FPid > 0) {
            ::kill(FPid, SIGKILL);
            Wait();
        }
    }
    // The process's end: true when it exited normally with 0.
    bool Wait() {
        int status = 0;
        while (::waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
        }
        FPid = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t FPid;
};

bool validDay(double d) { return std::isfinite(d) && d > -693594.0 && d < 2958466.0; }

void stream(TReader& in, TStagingFile& file, uint64_t& tables) {
    while (true) {
        unsigned char message = in.Byte();
        if (message == msgEnd) return;
        if (message == msgError) file.Fail(in.Text());
        if (message == msgTable) {
            std::string name = Utf8::Sanitize(in.Text());
            uint32_t count = in.U32();
            if (count == 0 || count > MDB_MAX_COLS) file.Fail("tabela sem colunas legíveis");
            std::vector<TStagingColumn> columns(count);
            for (auto& c : columns) {
                c.Name = Utf8::Sanitize(in.Text());
                unsigned char type = in.Byte();
                if (type > static_cast<unsigned char>(TStagingType::Blob)) file.Fail("tipo de coluna desconhecido");
                c.Type = static_cast<TStagingType>(type);
                c.Size = int(in.U32());
                c.Precision = int(in.U32());
                c.Scale = int(in.U32());
            }
            file.AddTable(name, std::move(columns));
            ++tables;
            continue;
        }
        if (message == msgIndex) {
            uint32_t count = in.U32();
            if (count == 0 || count > MDB_MAX_IDX_COLS) file.Fail("índice ilegível");
            std::vector<std::string> keys(count);
            for (auto& k : keys) k = Utf8::Sanitize(in.Text());
            file.AddIndex(keys);
            continue;
        }
        if (message != msgRow) file.Fail("leitura interrompida");
        file.BeginRow();
        for (size_t c = 0; c < file.Columns().size(); ++c) {
            switch (in.Byte()) {
                case tagNull: file.SetNull(); break;
                case tagInteger: file.SetInteger(in.I64()); break;
                case tagFloat: file.SetFloat(in.Double()); break;
                case tagText: file.SetText(Utf8::Sanitize(in.Text())); break;
                case tagBlob: file.SetBlob(in.Text()); break;
                case tagCurrency: file.SetCurrency(Currency::FromScaled(in.I64())); break;
                case tagDateTime: {
                    double d = in.Double();
                    if (validDay(d)) {
                        file.SetDateTime(TDateTime(d));
                    } else {
                        file.SetNull();
                    }
                    break;
                }
                case tagBoolean: file.SetBoolean(in.Byte() != 0); break;
                default: file.Fail("leitura interrompida", {.Row = file.RowCount() + 1});
            }
        }
        file.EndRow();
    }
}

}  // namespace

THeader ReadHeader(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw EStagingError(file, std::string("não foi possível abrir: ") + std::strerror(errno));
    std::vector<unsigned char> page(kHeaderSize);
    in.read(reinterpret_cast<char*>(page.data()), std::streamsize(page.size()));
    size_t got = size_t(in.gcount());
    static constexpr unsigned char jet[] = "\x00\x01\x00\x00Standard Jet DB";
    static constexpr unsigned char ace[] = "\x00\x01\x00\x00Standard ACE DB";
    if (got < kHeaderSize ||
        (std::memcmp(page.data(), jet, sizeof jet) != 0 && std::memcmp(page.data(), ace, sizeof ace) != 0)) {
        throw EStagingError(file, "não é um banco de dados Access");
    }
    THeader h;
    h.Version = page[0x14];
    rc4(page, 0x18, h.Version == 0 ? 126 : 128);
    h.CodePage = u16(page, 0x3c);
    if (h.Version == 0) {
        std::string bytes(reinterpret_cast<const char*>(&page[0x42]), 20);
        h.HasPassword = bytes.find_first_not_of('\0') != std::string::npos;
        bytes.resize(std::min(bytes.find('\0'), bytes.size()));
        h.Password = Win1252::ToUtf8(bytes);
        return h;
    }
    // Jet 4 and ACE: 20 UTF-16 characters, masked once more with the
    // whole days of the database's creation date.
    double created = 0;
    std::memcpy(&created, &page[0x72], 8);
    unsigned char mask[4] = {};
    if (std::isfinite(created) && std::fabs(created) < 2147483647.0) {
        uint32_t days = uint32_t(int32_t(created));
        for (int i = 0; i < 4; ++i) mask[i] = static_cast<unsigned char>(days >> (8 * i));
    }
    std::u32string text;
    for (size_t i = 0; i < 40; i += 2) {
        unsigned char lo = page[0x42 + i] ^ mask[i % 4], hi = page[0x42 + i + 1] ^ mask[(i + 1) % 4];
        if (lo || hi) h.HasPassword = true;
        char32_t cp = char32_t(lo | (hi << 8));
        if (cp == 0) break;
        text += cp;
    }
    h.Password = Utf8::Encode(text);
    return h;
}

void Stage(TStagingDatabase& db, const std::string& file, const TOptions& options) {
    THeader header = ReadHeader(file);
    if (header.HasPassword && header.Password != options.Password) {
        throw EStagingError(file, "a senha do banco de dados não confere");
    }
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) throw EStagingError(file, "não é um arquivo");
    keepConverters(jet3Charset(header));
    TStagingFile staged(db, file, options.Schema);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) staged.Fail(std::string("pipe: ") + std::strerror(errno));
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        staged.Fail(std::string("fork: ") + std::strerror(errno));
    }
    if (pid == 0) {
        ::close(fds[0]);
        readInChild(fds[1], file, header, uint64_t(st.st_size));
    }
    ::close(fds[1]);
    struct TFd {
        int Fd;
        ~TFd() { ::close(Fd); }
    } readEnd{fds[0]};
    TChild child(pid);
    TReader in(readEnd.Fd, options.StallSeconds, staged);
    uint64_t tables = 0;
    try {
        stream(in, staged, tables);
    } catch (const std::out_of_range&) {
        // The process ended before its end mark: libmdb fell over.
        child.Wait();
        staged.Fail("o arquivo está danificado (a leitura terminou no meio)");
    }
    if (!child.Wait()) staged.Fail("o arquivo está danificado (a leitura não terminou bem)");
    staged.Commit();
}

}  // namespace LeitorAccess
