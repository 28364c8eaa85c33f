/*
 * Builds dBase tables and memo files byte by byte, stages them into a temporary database, and
 * checks what SQL queries return or which error the staging raises. record() lays out one row,
 * dbf() joins header, field descriptors and rows, and the memo builders make the file that a row's
 * memo field points into. Folder holds the directory and the database, and a test must write,
 * stage and then query in that order, because the first query hands the database over. Positions
 * in expected messages are byte offsets in the table, so changing a builder or field list moves
 * them.
 */
#include "platform/LeitorDBF.h"

#include "platform/SourceSQLite.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>

namespace {

struct Field {
    std::string Name;
    char Type;
    int Length;
    int Decimals = 0;
    unsigned char Flags = 0;
};

// Header values to write in place of the true ones. An unset value is worked out from the table
// itself, so a test falsifies one thing and the rest stays consistent.
struct Lies {
    std::optional<uint32_t> Records;
    std::optional<uint16_t> HeaderLength;
    std::optional<uint16_t> RecordLength;
    // Leaves out the 0x0D after the last descriptor. The header length is taken from the bytes
    // written, so it shrinks by one too: 96 instead of 97 with two fields.
    bool NoTerminator = false;
};

void put16(std::string& b, size_t at, uint16_t v) {
    b[at] = char(v & 0xff);
    b[at + 1] = char(v >> 8);
}
void put32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char((v >> (8 * i)) & 0xff);
}

// A dBase table: header, fields, the records given (each one whole, its
// deletion mark first), the end mark.
std::string dbf(unsigned char version, unsigned char language, const std::vector<Field>& fields,
                const std::vector<std::string>& records, const Lies& lies = {}) {
    bool visual = version == 0x30;
    std::string out(32, '\0');
    out[0] = char(version);
    out[1] = 124, out[2] = 5, out[3] = 17;
    size_t recordLength = 1;
    for (const Field& f : fields) {
        std::string d(32, '\0');
        std::memcpy(d.data(), f.Name.data(), std::min<size_t>(10, f.Name.size()));
        d[11] = f.Type;
        d[16] = char(f.Length & 0xff);
        // Outside Visual FoxPro a text field has no decimals, and byte 17 carries the high part of
        // its length: 300 becomes 44 in byte 16 and 1 in byte 17.
        d[17] = char(f.Type == 'C' && !visual ? f.Length >> 8 : f.Decimals);
        d[18] = char(f.Flags);
        out += d;
        recordLength += size_t(f.Length);
    }
    if (!lies.NoTerminator) out += '\x0D';
    if (visual) out += std::string(263, '\0');
    // The counts are filled in before the records are appended, because out.size() is the header
    // length only at this point. With two fields it is 32 + 2 * 32 + 1 = 97.
    put32(out, 4, lies.Records.value_or(uint32_t(records.size())));
    put16(out, 8, lies.HeaderLength.value_or(uint16_t(out.size())));
    put16(out, 10, lies.RecordLength.value_or(uint16_t(recordLength)));
    out[29] = char(language);
    for (const auto& r : records) out += r;
    out += '\x1A';
    return out;
}

// A record from the fields' texts: texts padded on the right, numbers on
// the left, raw bytes (already of the field's length) as they are.
std::string record(const std::vector<Field>& fields, const std::vector<std::string>& values, char mark = ' ') {
    std::string out(1, mark);
    for (size_t i = 0; i < fields.size(); ++i) {
        std::string v = values[i];
        size_t n = size_t(fields[i].Length);
        if (v.size() < n) {
            // Only N and F go to the right. A memo pointer is plain text to this helper, so the
            // tests pad it on the left themselves.
            bool right = fields[i].Type == 'N' || fields[i].Type == 'F';
            v = right ? std::string(n - v.size(), ' ') + v : v + std::string(n - v.size(), ' ');
        }
        out += v.substr(0, n);
    }
    return out;
}

void write(const std::string& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Members are destroyed in reverse order, so the source and the database go before the directory
// that holds their file.
struct Folder {
    TestSupport::TempDir Dir;
    std::unique_ptr<TStagingDatabase> Db = std::make_unique<TStagingDatabase>(Dir.File("staging"));
    std::string Write(const std::string& name, const std::string& bytes) {
        write(Dir.File(name), bytes);
        return Dir.File(name);
    }
    void Stage(const std::string& name) { LeitorDBF::Stage(*Db, Dir.File(name)); }
    // Runs a query on what was staged and returns the rows in memory. The first call moves Db into
    // Source and later calls reuse that Source, so Stage() and direct use of Db are possible only
    // before it.
    TMemDataSet Open(const std::string& sql) {
        if (!Source) Source = SourceSQLite::Open(std::move(Db));
        TMemDataSet data;
        Source->Open(sql, {}, data);
        data.Open();
        return data;
    }
    std::unique_ptr<SourceBackend::TBackend> Source;
};

// One column for each kind of reading. For N the width and the decimals decide the type: 6 digits
// become an integer, 15 a large integer, and a number with decimals a BCD.
const std::vector<Field> clientFields = {{"CODIGO", 'N', 6},    {"NOME", 'C', 20},  {"LIMITE", 'N', 10, 2},
                                         {"NASC", 'D', 8},      {"ATIVO", 'L', 1},  {"PESO", 'F', 8, 3},
                                         {"GRANDE", 'N', 15}};

TEST(LeitorDBFTest, TableIsStagedWithTypesAndJetReadings) {
    Folder f;
    f.Write("CLIENTES.DBF",
            dbf(0x03, 0x03, clientFields,
                {record(clientFields, {"1", "Jos\xE9 da Concei\xE7\xE3o", "1500.50", "19800517", "T", "70.5", "123456789012"}),
                 record(clientFields, {"2", "Apagado", "0", "", "F", "", ""}, '*'),
                 record(clientFields, {"3", "", "", "        ", "?", "", ""}),
                 record(clientFields, {"4", "Ana  ", "-0.01", "20000230", "n", "***", ""})}));
    f.Stage("CLIENTES.DBF");
    TMemDataSet d = f.Open("SELECT * FROM clientes ORDER BY CODIGO");
    using F = TFieldType;
    const F types[] = {F::ftInteger, F::ftString, F::ftBCD, F::ftDate, F::ftBoolean, F::ftFloat, F::ftLargeint};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(d.FieldDefs()[size_t(i)].DataType, types[i]) << i;
    EXPECT_EQ(d.FieldByName("NOME").Size(), 20);
    ASSERT_EQ(d.RecordCount(), 3);  // the deleted one left out
    EXPECT_EQ(d.FieldByName("NOME").AsString(), "José da Conceição");
    // Scaled() counts ten-thousandths: 1500.50 * 10000 = 15005000.
    EXPECT_EQ(d.FieldByName("LIMITE").AsCurrency().Scaled(), 15005000);
    EXPECT_DOUBLE_EQ(d.FieldByName("NASC").AsDateTime().Value(), SysUtils::EncodeDate(1980, 5, 17).Value());
    EXPECT_TRUE(d.FieldByName("ATIVO").AsBoolean());
    EXPECT_DOUBLE_EQ(d.FieldByName("PESO").AsFloat(), 70.5);
    EXPECT_EQ(d.FieldByName("GRANDE").AsLargeInt(), 123456789012);
    d.Next();  // blanks are NULL
    for (const char* name : {"NOME", "LIMITE", "NASC", "ATIVO", "PESO", "GRANDE"}) {
        EXPECT_TRUE(d.FieldByName(name).IsNull()) << name;
    }
    d.Next();  // trailing blanks go; an impossible date and a number of stars are NULL
    EXPECT_EQ(d.FieldByName("NOME").AsString(), "Ana");
    EXPECT_EQ(d.FieldByName("LIMITE").AsCurrency().Scaled(), -100);
    EXPECT_TRUE(d.FieldByName("NASC").IsNull());
    EXPECT_FALSE(d.FieldByName("ATIVO").AsBoolean());
    EXPECT_TRUE(d.FieldByName("PESO").IsNull());
    // Only Ana's 'n' counts. The deleted row's F was never staged, and the '?' is NULL, which
    // equals neither True nor False.
    EXPECT_EQ(f.Open("SELECT COUNT(*) FROM [CLIENTES] WHERE ATIVO = False").Fields(0).AsInteger(), 1);
}

// Each language driver byte gives its code page; none gives DOS 850.
TEST(LeitorDBFTest, TextComesOutUtf8FromTheHeadersCodePage) {
    struct Case {
        unsigned char language;
        std::string bytes;
    };
    const Case cases[] = {
        {0x03, "A\xE7\xE3o \xC9"},   // Windows ANSI
        {0x57, "A\xE7\xE3o \xC9"},   // Windows ANSI
        {0x02, "A\x87\xC6o \x90"},   // DOS 850
        {0x00, "A\x87\xC6o \x90"},   // none: DOS 850
        {0x24, "A\x87\x84o \x90"},   // DOS 860, Portuguese
        {0x01, "A\x87\x61o \x90"},   // DOS 437 has no ã
    };
    const std::vector<Field> fields = {{"TEXTO", 'C', 10}};
    for (const Case& c : cases) {
        Folder f;
        f.Write("t.dbf", dbf(0x03, c.language, fields, {record(fields, {c.bytes})}));
        f.Stage("t.dbf");
        std::string expected = c.language == 0x01 ? "Açao É" : "Ação É";
        EXPECT_EQ(f.Open("SELECT TEXTO FROM t").Fields(0).AsString(), expected) << int(c.language);
    }
}

std::string dbt3(const std::vector<std::string>& memos) {
    std::string out(512, '\0');
    put32(out, 0, uint32_t(memos.size() + 1));
    for (const auto& m : memos) {
        std::string block = m + "\x1A\x1A";
        // Rounds up to whole 512-byte blocks: 700 characters and two end marks make 702 bytes, so
        // two blocks.
        block.resize((block.size() + 511) / 512 * 512, '\0');
        out += block;
    }
    return out;
}

std::string fpt(const std::vector<std::string>& memos) {
    // The header fills eight blocks of 64 bytes, so the first memo is block 8. The first text fits
    // one block with its prefix, which puts the second at 9.
    std::string out(512, '\0');
    out[7] = 64;  // blocks of 64 bytes
    for (const auto& m : memos) {
        std::string block(8, '\0');
        // An eight-byte prefix, big-endian unlike the table: type 1 for text, then the length of
        // the text alone.
        block[3] = 1;
        block[4] = char(m.size() >> 24), block[5] = char(m.size() >> 16), block[6] = char(m.size() >> 8),
        block[7] = char(m.size());
        block += m;
        block.resize((block.size() + 63) / 64 * 64, '\0');
        out += block;
    }
    return out;
}

std::string dbt4(const std::vector<std::string>& memos) {
    std::string out(512, '\0');
    // The block size, which a dBase IV memo file states in its header.
    put16(out, 20, 512);
    for (const auto& m : memos) {
        std::string block = std::string("\xFF\xFF\x08\x00", 4) + std::string(4, '\0') + m;
        // The stored length counts the eight prefix bytes as well: 700 characters give 708. The
        // FoxPro prefix above does not count them.
        put32(block, 4, uint32_t(m.size() + 8));
        block.resize((block.size() + 511) / 512 * 512, '\0');
        out += block;
    }
    return out;
}

TEST(LeitorDBFTest, MemosComeFromTheirFiles) {
    const std::vector<Field> fields = {{"ID", 'N', 3}, {"OBS", 'M', 10}};
    struct Case {
        unsigned char version;
        const char* memoName;
        std::string memo;
        std::vector<std::string> pointers;
    };
    const std::vector<std::string> texts = {"Primeira observa\xE7\xE3o\r\nsegunda linha", std::string(700, 'x')};
    const Case cases[] = {
        {0x83, "produtos.DBT", dbt3(texts), {"1", "2"}},
        {0x8B, "PRODUTOS.dbt", dbt4(texts), {"1", "2"}},
        {0xF5, "produtos.fpt", fpt(texts), {"8", "9"}},
    };
    for (const Case& c : cases) {
        Folder f;
        // Pointers are padded on the left by hand, as record() would leave a memo's digits at the
        // left of the field. The third row has a blank pointer, which means no memo and reads as
        // NULL.
        f.Write("produtos.dbf", dbf(c.version, 0x03, fields,
                                    {record(fields, {"1", std::string(10 - c.pointers[0].size(), ' ') + c.pointers[0]}),
                                     record(fields, {"2", std::string(10 - c.pointers[1].size(), ' ') + c.pointers[1]}),
                                     record(fields, {"3", ""})}));
        f.Write(c.memoName, c.memo);
        f.Stage("produtos.dbf");
        TMemDataSet d = f.Open("SELECT OBS FROM produtos ORDER BY ID");
        EXPECT_EQ(d.Fields(0).DataType(), TFieldType::ftMemo);
        EXPECT_EQ(d.Fields(0).AsString(), "Primeira observação\r\nsegunda linha") << int(c.version);
        d.Next();
        EXPECT_EQ(d.Fields(0).AsString(), std::string(700, 'x')) << int(c.version);
        d.Next();
        EXPECT_TRUE(d.Fields(0).IsNull());
    }
}

TEST(LeitorDBFTest, VisualFoxProFieldsAndNulls) {
    // The flag 0x02 marks NOTA as nullable; its null state lives in a bit of _NullFlags, not in
    // the field.
    const std::vector<Field> fields = {{"ID", 'I', 4},     {"VALOR", 'Y', 8},  {"QUANDO", 'T', 8},
                                       {"TAXA", 'B', 8},   {"NOTA", 'C', 5, 0, 0x02}, {"_NullFlags", '0', 1}};
    // Copies a value's bytes as they lie in memory, so the test relies on a little-endian machine,
    // the order the table uses.
    auto bin = [](const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); };
    int32_t id = -7;
    int64_t valor = 123456;  // 12.3456
    // A Julian day number and the milliseconds since midnight: 10:30 is 37800 seconds, so
    // 37800000.
    int32_t when[2] = {2459352, (10 * 3600 + 30 * 60) * 1000};  // 2021-05-17 10:30
    double taxa = 0.125;
    Folder f;
    // The second row sets bit 0 of _NullFlags, so NOTA reads as NULL although its bytes say xyz.
    // Its eight zero bytes in QUANDO stand for an empty date and time.
    f.Write("v.dbf", dbf(0x30, 0x03, fields,
                         {record(fields, {bin(&id, 4), bin(&valor, 8), bin(when, 8), bin(&taxa, 8), "abc", "\0"}),
                          record(fields, {bin(&id, 4), bin(&valor, 8), std::string(8, '\0'), bin(&taxa, 8), "xyz",
                                          "\x01"})}));
    f.Stage("v.dbf");
    TMemDataSet d = f.Open("SELECT * FROM v");
    ASSERT_EQ(d.FieldCount(), 5);  // _NullFlags is not a column
    EXPECT_EQ(d.FieldByName("ID").AsInteger(), -7);
    EXPECT_EQ(d.FieldByName("VALOR").AsCurrency().Scaled(), 123456);
    // The time is a fraction of a day, so 1e-8 allows just under one millisecond.
    EXPECT_NEAR(d.FieldByName("QUANDO").AsDateTime().Value(),
                SysUtils::EncodeDateTime(2021, 5, 17, 10, 30, 0, 0).Value(), 1e-8);
    EXPECT_DOUBLE_EQ(d.FieldByName("TAXA").AsFloat(), 0.125);
    EXPECT_EQ(d.FieldByName("NOTA").AsString(), "abc");
    d.Next();
    EXPECT_TRUE(d.FieldByName("QUANDO").IsNull());
    EXPECT_TRUE(d.FieldByName("NOTA").IsNull());
}

// Each bad file is refused whole, naming the file and where the fault is.
TEST(LeitorDBFTest, BadFilesAreRefusedWithTheirPlace) {
    const std::vector<Field> fields = {{"ID", 'N', 3}, {"NOME", 'C', 5}};
    // Each row is 1 + 3 + 5 = 9 bytes after a 97-byte header, so the rows start at 97, 106 and 115
    // and the end mark is at 124.
    const std::vector<std::string> rows = {record(fields, {"1", "a"}), record(fields, {"2", "b"}),
                                           record(fields, {"3", "c"})};
    std::string good = dbf(0x03, 0x03, fields, rows);
    const std::vector<Field> memoFields = {{"ID", 'N', 3}, {"OBS", 'M', 10}};
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;  // after the file's name
        std::string memo;     // a .dbt beside it when not empty
    };
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() - 1 - 5),
         "arquivo truncado: o cabeçalho diz 3 registros, e há 2 (registro 3, posição 115)", ""},
        {"record length lies", dbf(0x03, 0x03, fields, rows, {.RecordLength = 10}),
         "o cabeçalho diz que o registro tem 10 bytes, e os campos somam 9 (posição 10)", ""},
        {"header length past the end", dbf(0x03, 0x03, fields, rows, {.HeaderLength = 4000}),
         "o cabeçalho diz ter 4000 bytes, e o arquivo tem 125 (posição 8)", ""},
        {"header length too short for the fields", dbf(0x03, 0x03, fields, rows, {.HeaderLength = 80}),
         "os campos não terminam dentro do cabeçalho (posição 64)", ""},
        {"no end of fields", dbf(0x03, 0x03, fields, rows, {.NoTerminator = true}),
         "os campos não terminam dentro do cabeçalho (posição 96)", ""},
        {"more records than bytes", dbf(0x03, 0x03, fields, rows, {.Records = 1000000}),
         "arquivo truncado: o cabeçalho diz 1000000 registros, e há 3 (registro 4, posição 124)", ""},
        {"not a dbf", "CODIGO;NOME\r\n1;Ana\r\n2;Bruno\r\n3;Carla\r\n4;Daniel\r\n", "não é um arquivo dBase (data do cabeçalho inválida) (posição 1)", ""},
        {"not a dbf either", "<?xml version=\"1.0\"?>\n<clientes>\n</clientes>\n", "não é um arquivo dBase (versão desconhecida) (posição 0)", ""},
        {"empty", "", "não é um arquivo dBase (cabeçalho incompleto) (posição 0)", ""},
        {"unknown field type", dbf(0x03, 0x03, {{"ID", 'N', 3}, {"X", 'Z', 5}}, rows),
         "tipo de campo desconhecido 'Z' (campo X, posição 64)", ""},
        {"misplaced record", dbf(0x03, 0x03, fields, {rows[0], "x" + rows[1].substr(1), rows[2]}),
         "marca de registro inválida (registro 2, posição 106)", ""},
        {"memo file missing", dbf(0x83, 0x03, memoFields, {record(memoFields, {"1", "         1"})}),
         "o arquivo de memo \"t.dbt\" não foi encontrado", ""},
        {"memo past its end", dbf(0x83, 0x03, memoFields, {record(memoFields, {"1", "         1"}),
                                                           record(memoFields, {"2", "        99"})}),
         nullptr, dbt3({"ok"})},
    };
    for (const Case& c : cases) {
        Folder f;
        std::string file = f.Write("t.dbf", c.bytes);
        if (!c.memo.empty()) f.Write("t.dbt", c.memo);
        try {
            f.Stage("t.dbf");
            ADD_FAILURE() << c.name << ": staged";
        } catch (const EStagingError& e) {
            std::string prefix = "Arquivo \"" + file + "\": ";
            if (c.message) {
                EXPECT_EQ(e.Message(), prefix + c.message) << c.name;
            } else {
                // 115 is the OBS field of row 2: a header of 97, one row of 14, the mark and three
                // bytes of ID. Block 99 lies far beyond the two blocks of the memo file.
                EXPECT_EQ(e.Message(), prefix + "o memo aponta além do fim de \"" + f.Dir.File("t.dbt") +
                                           "\" (registro 2, campo OBS, posição 115)")
                    << c.name;
            }
        }
        // A refusal must leave no table behind, even when earlier rows were good.
        EXPECT_FALSE(f.Db->HasTable("t")) << c.name;
    }
}

// dBase III memo blocks as they stand, no end mark added.
std::string dbt3Blocks(const std::vector<std::string>& blocks) {
    // Short blocks are padded with blanks, not zeros or marks, so a text without its mark seems to
    // run on into the next block.
    std::string out(512, '\0');
    put32(out, 0, uint32_t(blocks.size() + 1));
    for (const auto& b : blocks) {
        std::string block = b;
        block.resize((block.size() + 511) / 512 * 512, ' ');
        out += block;
    }
    return out;
}

// A dBase III memo that lost its end mark is read no further than the next
// memo a record points at, or the limit, and refuses the file naming the
// memo file and the record; a memo that ends with the file still reads.
TEST(LeitorDBFTest, AMemoWithoutItsEndMarkStopsAndIsReported) {
    const std::vector<Field> fields = {{"ID", 'N', 3}, {"OBS", 'M', 10}};
    auto pointer = [](int block) {
        std::string digits = std::to_string(block);
        return std::string(10 - digits.size(), ' ') + digits;
    };
    struct Case {
        const char* name;
        std::string memo;
        std::vector<int> blocks;  // one record each
        uint64_t limit;
        const char* problem;      // nullptr: staged
        std::vector<std::string> texts;
    };
    // Block numbers follow from the lengths: 1500 bytes fill three blocks, so after a memo at 2
    // the next is at 5, and 1102 bytes from block 1 put the next at 4. The scan stops at the
    // nearest later block that a record points at. In the last case but one the file's end closes
    // the memo, and its padding blanks are dropped.
    const Case cases[] = {
        {"runs into the next record's memo", dbt3Blocks({"primeiro sem marca", "segundo\x1A\x1A"}), {1, 2},
         LeitorDBF::MaxMemoWithoutLength,
         "memo danificado em \"#.dbt\": sem a marca de fim antes do bloco 2, onde começa o memo de outro registro "
         "(registro 1, campo OBS, posição 101)",
         {}},
        {"runs into a later record's memo", dbt3Blocks({"a\x1A\x1A", std::string(1500, 'y'), "c\x1A\x1A"}), {1, 2, 5},
         LeitorDBF::MaxMemoWithoutLength,
         "memo danificado em \"#.dbt\": sem a marca de fim antes do bloco 5, onde começa o memo de outro registro "
         "(registro 2, campo OBS, posição 115)",
         {}},
        {"past the limit", dbt3Blocks({std::string(3000, 'z')}) + std::string(512, ' '), {1}, 1000,
         "memo danificado em \"#.dbt\": sem a marca de fim em 1000 bytes (registro 1, campo OBS, posição 101)", {}},
        {"as long as the limit", dbt3Blocks({std::string(1000, 'z') + "\x1A\x1A"}), {1}, 1000, nullptr,
         {std::string(1000, 'z')}},
        {"ended by the file", dbt3Blocks({"a\x1A\x1A", "fim do arquivo"}), {1, 2}, LeitorDBF::MaxMemoWithoutLength,
         nullptr, {"a", "fim do arquivo"}},
        {"marks found over several blocks", dbt3Blocks({std::string(1100, 'w') + "\x1A\x1A", "b\x1A\x1A"}), {1, 4},
         LeitorDBF::MaxMemoWithoutLength, nullptr, {std::string(1100, 'w'), "b"}},
    };
    for (const Case& c : cases) {
        Folder f;
        std::vector<std::string> records;
        for (size_t i = 0; i < c.blocks.size(); ++i) {
            records.push_back(record(fields, {std::to_string(i + 1), pointer(c.blocks[i])}));
        }
        std::string table = f.Write("t.dbf", dbf(0x83, 0x03, fields, records));
        std::string memo = f.Write("t.dbt", c.memo);
        LeitorDBF::TOptions options;
        options.MemoLimit = c.limit;
        try {
            LeitorDBF::Stage(*f.Db, table, options);
        } catch (const EStagingError& e) {
            ASSERT_NE(c.problem, nullptr) << c.name << ": " << e.Message();
            std::string problem = c.problem;
            // The "#.dbt" in the message stands for the real path, known only once the folder
            // exists. Each expected problem must contain it, or find() gives npos and replace()
            // throws.
            problem.replace(problem.find("#.dbt"), 5, memo);
            EXPECT_EQ(e.Message(), "Arquivo \"" + table + "\": " + problem) << c.name;
            EXPECT_FALSE(f.Db->HasTable("t")) << c.name;
            continue;
        }
        ASSERT_EQ(c.problem, nullptr) << c.name << ": staged";
        TMemDataSet d = f.Open("SELECT OBS FROM t ORDER BY ID");
        for (const std::string& text : c.texts) {
            EXPECT_EQ(d.Fields(0).AsString(), text) << c.name;
            d.Next();
        }
    }
}

// Damage anywhere in a table or its memo file gives a refusal or a
// reading, never a crash or another kind of failure.
TEST(LeitorDBFTest, DamagedFilesNeverCrash) {
    const std::vector<Field> fields = {{"ID", 'N', 3}, {"OBS", 'M', 10}, {"NOME", 'C', 5}, {"D", 'D', 8}};
    std::string table = dbf(0x8B, 0x02, fields,
                            {record(fields, {"1", "         1", "a", "20200101"}),
                             record(fields, {"2", "         2", "b", "20200102"})});
    std::string memo = dbt4({"um", "dois"});
    Folder f;
    int refused = 0, read = 0;
    auto attempt = [&](const std::string& t, const std::string& m) {
        f.Write("t.dbf", t);
        f.Write("t.dbt", m);
        // Only EStagingError is caught, so another exception escapes and fails the test.
        try {
            f.Stage("t.dbf");
            ++read;
            // Frees the name for the next attempt; a refused file leaves no table to drop.
            f.Db->Exec("DROP TABLE t");
        } catch (const EStagingError&) {
            ++refused;
        }
    };
    for (size_t n = 0; n < table.size(); ++n) attempt(table.substr(0, n), memo);
    for (size_t n = 0; n < memo.size(); n += 7) attempt(table, memo.substr(0, n));
    for (size_t i = 0; i < table.size(); ++i) {
        // The values include bytes to which the format gives a meaning: 0x0D ends the descriptors,
        // 0x20 marks a live record and 0x2A a deleted one. Each position is tried with each value
        // on a new copy, so damage does not add up.
        for (unsigned char v : {0x00, 0x0D, 0x20, 0x2A, 0x7F, 0xFF}) {
            std::string damaged = table;
            damaged[i] = char(v);
            attempt(damaged, memo);
        }
    }
    for (size_t i = 512; i < memo.size(); i += 3) {
        std::string damaged = memo;
        damaged[i] = char(0xFF);
        attempt(table, damaged);
    }
    // Both must occur: if every attempt ended the same way, the loops would prove little about the
    // other path.
    EXPECT_GT(refused, 0);
    EXPECT_GT(read, 0);
}

TEST(LeitorDBFTest, FilesAreFoundWithoutRegardToCase) {
    TestSupport::TempDir dir;
    write(dir.File("Clientes.DBF"), "x");
    write(dir.File("notas.dbf"), "x");
    // The result carries the name as the disk has it, not as asked for, and the extension may be
    // left out. A name that matches nothing gives an empty string.
    EXPECT_EQ(LeitorDBF::FindFile(dir.Path().string(), "CLIENTES"), dir.File("Clientes.DBF"));
    EXPECT_EQ(LeitorDBF::FindFile(dir.Path().string(), "clientes.dbf"), dir.File("Clientes.DBF"));
    EXPECT_EQ(LeitorDBF::FindFile(dir.Path().string(), "Notas"), dir.File("notas.dbf"));
    EXPECT_EQ(LeitorDBF::FindFile(dir.Path().string(), "outra"), "");
}

}  // namespace
