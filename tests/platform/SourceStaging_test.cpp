/*
 * Checks a staging store that holds rows read from source files in SQLite databases on disk for as
 * long as the store object lives. Data goes in through a TStagingFile opened on a
 * TStagingDatabase: a table is declared, rows are appended or built value by value, and Commit
 * makes the file's tables stay. A writer that ends in any other way takes its tables and indexes
 * with it. The last test moves the database into a SourceSQLite and reads the rows back with their
 * types, so the block scopes that end each writer first are part of what is tested.
 */
#include "platform/SourceStaging.h"

#include "platform/SourceSQLite.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;

// Column set shared by the tests below: an integer CODIGO and a text NOME of size 40. Tests that
// append rows with it must give exactly two values in this order.
std::vector<TStagingColumn> clientColumns() {
    return {{"CODIGO", TStagingType::Integer}, {"NOME", TStagingType::Text, 40}};
}

// The inner block ends the life of the database, so the checks after it see the folder as the
// destructor left it.
TEST(SourceStagingTest, DatabaseFilesGoWhenItCloses) {
    TestSupport::TempDir dir;
    std::string folder = dir.File("staging");
    std::vector<std::string> files;
    {
        TStagingDatabase db(folder);
        db.Attach("outro.mdb");
        // Copied while the database is open, because the names are needed after it is gone.
        files = db.Files();
        // One file is the main database and the other comes from Attach. The assertion stops the
        // test here, since the loops below would prove nothing on an empty list.
        ASSERT_EQ(files.size(), 2u);
        for (const auto& f : files) {
            EXPECT_TRUE(fs::exists(f)) << f;
            EXPECT_EQ(fs::path(f).parent_path(), fs::path(folder));
        }
        // The folder is the user's alone.
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
        // Declared after db and so destroyed before it, which a writer holding on to that database
        // needs.
        TStagingFile file(db, "a.csv");
        file.AddTable("t", clientColumns());
        file.AppendRow({1, "x"});
        file.Commit();
    }
    for (const auto& f : files) EXPECT_FALSE(fs::exists(f)) << f;
    // Stricter than the loop above: it also catches side files that Files() does not list, such as
    // a journal.
    EXPECT_TRUE(fs::is_empty(folder));
}

// A file is staged whole or not at all, however its reading ends.
// The id of a process that ran and is gone.
long endedProcess() {
    // The child leaves through _exit, so it runs none of the exit handlers copied from the test
    // process and flushes none of its buffered output a second time.
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    // By now waitpid has reaped the child. Without that it would stay a zombie, whose id still
    // counts as an existing process.
    return long(child);
}

// The temporary stream is closed at the end of the statement, so the one-byte file is complete
// when the function returns.
void touch(const std::string& path) { std::ofstream(path) << "x"; }

// A killed run leaves its staged copies behind; the next start removes
// those of processes gone, and nothing else: not a live process's, not an
// unrelated file, not a link named like ours.
TEST(SourceStagingTest, StaleFilesOfEndedProcessesAreRemoved) {
    TestSupport::TempDir dir;
    std::string folder = dir.File("staging");
    TStagingDatabase live(folder);
    std::string mine = fs::path(live.Path()).filename().string();
    // rfind with position 0 looks at the start of the name only, so 0 means the prefix matches.
    // The name carries the id of the process that owns the file.
    EXPECT_EQ(mine.rfind("staging-" + std::to_string(::getpid()) + "-", 0), 0u) << mine;
    std::string dead = std::to_string(endedProcess());
    // All three carry the ended process's id and a suffix a SQLite database leaves: the database
    // itself, its rollback journal and its write-ahead log.
    const std::string staleNames[] = {"staging-" + dead + "-aB3xYz.sqlite", "staging-" + dead + "-aB3xYz.sqlite-journal",
                                      "staging-" + dead + "-Qq0000.sqlite-wal"};
    for (const auto& name : staleNames) touch(folder + "/" + name);
    // Each name misses one condition for removal: the first has the id of this running process,
    // the second no number where the id goes, the third something after the suffix, and the last
    // no part of the pattern.
    const std::string kept[] = {"staging-" + std::to_string(::getpid()) + "-zzzzzz.sqlite", "staging-abc.sqlite",
                                "staging-" + dead + "-aB3xYz.sqlite.bak", "notas.txt"};
    for (const auto& name : kept) touch(folder + "/" + name);
    touch(dir.File("target"));
    // The name alone would qualify, with a dead id and the right suffix. Only its being a symbolic
    // link keeps it.
    std::string link = "staging-" + dead + "-LLLLLL.sqlite";
    fs::create_symlink(dir.File("target"), folder + "/" + link);

    // The count matches staleNames: three removed, with the four kept files, the live database and
    // the link left out.
    EXPECT_EQ(TStagingDatabase::RemoveStale(folder), 3);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    // Comparing whole sets catches both a file wrongly removed and one wrongly left. Six names are
    // expected: four kept, the live database and the link.
    std::set<std::string> expected(std::begin(kept), std::end(kept));
    expected.insert(mine);
    expected.insert(link);
    EXPECT_EQ(names, expected);
    // The link was not followed to its target either.
    EXPECT_TRUE(fs::exists(dir.File("target")));
    // A folder that does not exist counts as nothing to remove, not as an error.
    EXPECT_EQ(TStagingDatabase::RemoveStale(dir.File("none")), 0);
}

// Three writers end without Commit, by Fail, by a foreign exception and by plain scope exit, next
// to one that committed. Only the committed table may remain.
TEST(SourceStagingTest, NothingOfAFileStaysAfterAFault) {
    TestSupport::TempDir dir;
    TStagingDatabase db(dir.File("staging"));
    {
        TStagingFile good(db, "bom.csv");
        good.AddTable("bom", clientColumns());
        good.AppendRow({1, "a"});
        good.Commit();
    }
    // Failed on purpose in its second table.
    try {
        TStagingFile file(db, "/dados/ruim.dbf");
        file.AddTable("ruim1", clientColumns());
        file.AppendRow({1, "a"});
        file.AddIndex({"CODIGO"});
        // The index already exists before Commit, so the later check that it is gone proves a
        // removal. Its name is the table's name, a space, # and a number.
        EXPECT_TRUE(db.HasIndex("ruim1 #1"));
        file.AddTable("ruim2", clientColumns());
        file.AppendRow({2, "b"});
        // Fail throws, and the Row and Offset given here come out in the message as "registro 2,
        // posição 130". Reaching the next line means it returned.
        file.Fail("cabeçalho inválido", {.Row = 2, .Offset = 130});
        FAIL() << "no error";
    } catch (const EStagingError& e) {
        EXPECT_EQ(e.Message(), "Arquivo \"/dados/ruim.dbf\": cabeçalho inválido (registro 2, posição 130)");
        EXPECT_EQ(e.File, "/dados/ruim.dbf");
    }
    // Left by an exception of the reader's, and left without Commit.
    try {
        TStagingFile file(db, "x.csv");
        file.AddTable("excecao", clientColumns());
        file.AppendRow({1, "a"});
        // Unwinding destroys the writer before the handler below runs, so its destructor does the
        // cleanup.
        throw std::runtime_error("leitor");
    } catch (const std::runtime_error&) {
    }
    {
        TStagingFile file(db, "y.csv");
        file.AddTable("abandonada", clientColumns());
        file.AppendRow({1, "a"});
    }
    EXPECT_TRUE(db.HasTable("bom"));
    EXPECT_FALSE(db.HasIndex("ruim1 #1"));
    for (const char* t : {"ruim1", "ruim2", "excecao", "abandonada"}) EXPECT_FALSE(db.HasTable(t)) << t;
    // The database goes on taking files.
    TStagingFile again(db, "z.csv");
    // Takes the name of a table dropped above, which works only if nothing of it was left. The
    // next check also shows that table names are found without regard to case.
    again.AddTable("ruim1", clientColumns());
    again.Commit();
    EXPECT_TRUE(db.HasTable("RUIM1"));
}

// Each case misuses a fresh writer on the same database and must end in an EStagingError that
// names the file "f".
TEST(SourceStagingTest, MisuseOfTheWriterIsRefusedWithTheFileNamed) {
    TestSupport::TempDir dir;
    TStagingDatabase db(dir.File("staging"));
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*run)(TStagingFile&);
        // The whole expected message, or nullptr when only the place of the fault is checked.
        const char* message;
    };
    const Case cases[] = {
        {"duplicate column",
         [](TStagingFile& f) { f.AddTable("t", {{"A", TStagingType::Text}, {"a", TStagingType::Integer}}); },
         "Arquivo \"f\": a coluna \"a\" aparece mais de uma vez na tabela \"t\""},
        {"no columns", [](TStagingFile& f) { f.AddTable("t", {}); }, "Arquivo \"f\": a tabela \"t\" não tem colunas"},
        {"existing table", [](TStagingFile& f) { f.AddTable("BOM", clientColumns()); },
         "Arquivo \"f\": a tabela \"BOM\" aparece mais de uma vez"},
        {"too few values",
         [](TStagingFile& f) {
             f.AddTable("t", clientColumns());
             f.AppendRow({1, "a"});
             // The first row is complete and the second one value short, so the message must say
             // record 2.
             f.AppendRow({1});
         },
         "Arquivo \"f\": valores de menos no registro (registro 2)"},
        {"too many values",
         [](TStagingFile& f) {
             f.AddTable("t", clientColumns());
             f.AppendRow({1, "a", 3});
         },
         "Arquivo \"f\": valores demais no registro (registro 1)"},
        {"no table", [](TStagingFile& f) { f.BeginRow(); }, "Arquivo \"f\": registro fora de uma tabela"},
        {"index of a column the table lacks",
         [](TStagingFile& f) {
             f.AddTable("t", clientColumns());
             // Accepted although the column is CODIGO: index columns are matched without regard to
             // case. The next call is the one that must fail.
             f.AddIndex({"codigo"});
             f.AddIndex({"CIDADE"});
         },
         "Arquivo \"f\": o índice da tabela \"t\" cita a coluna \"CIDADE\", que ela não tem"},
        {"bad value",
         [](TStagingFile& f) {
             f.AddTable("t", clientColumns());
             f.AppendRow({"doze", "a"});
         },
         nullptr},
    };
    {
        TStagingFile good(db, "bom");
        // Committed before the cases run. It is what makes the "BOM" of the third case a
        // duplicate, whatever its letter case.
        good.AddTable("bom", clientColumns());
        good.Commit();
    }
    for (const Case& c : cases) {
        try {
            TStagingFile f(db, "f");
            c.run(f);
            // FAIL returns from the whole test, so the cases after a silent one are not run.
            FAIL() << c.name;
        } catch (const EStagingError& e) {
            if (c.message) {
                EXPECT_EQ(e.Message(), c.message) << c.name;
            } else {
                EXPECT_NE(e.Message().find("(registro 1, campo CODIGO)"), std::string::npos) << e.Message();
            }
        }
        // The writer was destroyed on leaving the try block, so "t" must be gone. The next case
        // relies on that to add "t" again.
        EXPECT_FALSE(db.HasTable("t")) << c.name;
    }
}

// What the writer stores reads back through the source with its type.
TEST(SourceStagingTest, ValuesReadBackWithTheirTypes) {
    TestSupport::TempDir dir;
    // Held by unique_ptr because ownership passes to the source further down.
    auto db = std::make_unique<TStagingDatabase>(dir.File("staging"));
    {
        TStagingFile f(*db, "tipos");
        f.AddTable("tipos", {{"TXT", TStagingType::Text, 10},
                             {"MEMO", TStagingType::Memo},
                             {"PEQ", TStagingType::Smallint},
                             {"INT", TStagingType::Integer},
                             {"GRANDE", TStagingType::Largeint},
                             {"LOGICO", TStagingType::Boolean},
                             {"REAL", TStagingType::Float},
                             {"VALOR", TStagingType::Currency},
                             {"DECIMAL", TStagingType::Decimal, 0, 12, 2},
                             {"DIA", TStagingType::Date},
                             {"HORA", TStagingType::Time},
                             {"MOMENTO", TStagingType::DateTime},
                             {"BYTES", TStagingType::Blob}});
        // The setters name no column: each fills the next one, so their order must follow the
        // column list above.
        f.BeginRow();
        f.SetText("0123");
        f.SetText("longo\ntexto");
        f.SetInteger(-3);
        f.SetInteger(2147483647);
        // 2^40 does not fit 32 bits. The cast comes before the shift, since shifting a plain int
        // that far is undefined.
        f.SetInteger(int64_t(1) << 40);
        f.SetBoolean(true);
        f.SetFloat(0.1);
        f.SetCurrency(Currency::FromScaled(123456789));
        // Scaled values count ten-thousandths, so this is -5.0000. It fits the column's two
        // decimals and comes back unchanged.
        f.SetCurrency(Currency::FromScaled(-50000));
        f.SetDateTime(SysUtils::EncodeDate(2021, 5, 17));
        f.SetDateTime(SysUtils::EncodeTime(10, 20, 30, 0));
        // 1899-12-30 is day zero of TDateTime, so the value is the time alone, 8/24 of a day. The
        // read check compares it with EncodeTime(8, 0, 0, 0).
        f.SetDateTime(SysUtils::EncodeDateTime(1899, 12, 30, 8, 0, 0, 0));
        // The length is given because the text starts with a NUL, where a plain literal would end.
        f.SetBlob(std::string("\0\1\2", 3));
        f.EndRow();
        // One NULL for each of the thirteen columns.
        f.AppendRow(std::vector<Variant>(13, Variant::Null()));
        f.Commit();
    }
    // The source takes the database over, and db is empty from here on.
    auto source = SourceSQLite::Open(std::move(db));
    TMemDataSet data;
    source->Open("SELECT * FROM tipos", {}, data);
    data.Open();
    using F = TFieldType;
    // Same order as the columns declared above. A staged Decimal is reported as ftBCD.
    const F types[] = {F::ftString, F::ftMemo,     F::ftSmallint, F::ftInteger, F::ftLargeint,
                       F::ftBoolean, F::ftFloat,   F::ftCurrency, F::ftBCD,     F::ftDate,
                       F::ftTime,   F::ftDateTime, F::ftBlob};
    ASSERT_EQ(data.FieldCount(), 13);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(data.FieldDefs()[size_t(i)].DataType, types[i]) << i;
    EXPECT_EQ(data.FieldDefs()[0].Size, 10);
    EXPECT_EQ(data.FieldDefs()[8].Scale, 2);
    ASSERT_EQ(data.RecordCount(), 2);
    EXPECT_EQ(data.Fields(0).AsString(), "0123");
    EXPECT_EQ(data.Fields(1).AsString(), "longo\ntexto");
    EXPECT_EQ(data.Fields(2).AsInteger(), -3);
    EXPECT_EQ(data.Fields(3).AsInteger(), 2147483647);
    EXPECT_EQ(data.Fields(4).AsLargeInt(), int64_t(1) << 40);
    EXPECT_TRUE(data.Fields(5).AsBoolean());
    EXPECT_DOUBLE_EQ(data.Fields(6).AsFloat(), 0.1);
    EXPECT_EQ(data.Fields(7).AsCurrency().Scaled(), 123456789);
    EXPECT_EQ(data.Fields(8).AsCurrency().Scaled(), -50000);
    EXPECT_DOUBLE_EQ(data.Fields(9).AsDateTime().Value(), SysUtils::EncodeDate(2021, 5, 17).Value());
    // The tolerance is a billionth of a day, under a tenth of a millisecond.
    EXPECT_NEAR(data.Fields(10).AsDateTime().Value(), SysUtils::EncodeTime(10, 20, 30, 0).Value(), 1e-9);
    EXPECT_NEAR(data.Fields(11).AsDateTime().Value(), SysUtils::EncodeTime(8, 0, 0, 0).Value(), 1e-9);
    EXPECT_EQ(data.Fields(12).AsString(), std::string("\0\1\2", 3));
    data.Next();
    for (int i = 0; i < 13; ++i) EXPECT_TRUE(data.Fields(i).IsNull()) << i;
}

}  // namespace
