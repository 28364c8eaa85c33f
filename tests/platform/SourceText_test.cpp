// A text data source: the folder its user data source names, its CSV files
// staged as the drivers' SQL names them, and that SQL run with the text
// driver's meaning.
#include "platform/SourceText.h"

#include "platform/OdbcIni.h"
#include "platform/SourceConnection.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the CRLF ends and code page bytes as given, and truncation lets a test replace
// a file that SetUp wrote.
void grava(const fs::path& caminho, const std::string& bytes) {
    std::ofstream(caminho, std::ios::binary | std::ios::trunc) << bytes;
}

// A folder of exports, a user data source over it, and the staging in a
// temporary folder of the test's own.
class SourceTextTest : public ::testing::Test {
protected:
    // Points TMPDIR and ODBCINI into the test's folder before any connection exists, then writes
    // the data source, the schema and two CSV files that the tests query.
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        // Copied into a string, because the setenv below may invalidate the pointer getenv
        // returned.
        TmpAntes = tmp ? std::optional<std::string>(tmp) : std::nullopt;
        Pasta = Dir.Path() / "exportacao";
        fs::create_directories(Pasta);
        Temp = Dir.Path() / "tmp";
        fs::create_directories(Temp);
        ::chmod(Temp.c_str(), 0700);
        // Staging files then land in Temp, where ArquivosTemporarios can count them with nothing
        // else around.
        setenv("TMPDIR", Temp.c_str(), 1);
        std::ofstream(Dir.File("odbc.ini")).close();
        // Data sources written by the tests go to this empty file, not to the one of the user
        // running them.
        setenv("ODBCINI", Dir.File("odbc.ini").c_str(), 1);
        // DefaultDir ends in a slash on purpose: FolderOf is expected to return it as written.
        OdbcIni::WriteUserDataSource("Contatos", SourceText::DriverName,
                                     {{"Driver", std::string(SourceText::DriverName)}, {"DefaultDir", Pasta.string() + "/"}});
        // Contatos gets its column names from the Col lines, so its header's "tipo" is queried as
        // TipoContato. SubGrupo has no Col lines and takes its names from the header.
        grava(Pasta / "schema.ini",
              "[Contatos.csv]\r\nColNameHeader=True\r\nFormat=Delimited(;)\r\nCharacterSet=OEM\r\n"
              "Col1=ID Integer\r\nCol2=Nome Char Width 60\r\nCol3=TipoContato Char Width 20\r\nCol4=Limite Currency\r\n"
              "Col5=DDD Char\r\nCol6=Telefone Char\r\nCol7=Desde Date\r\n"
              "[SubGrupo.csv]\r\nFormat=Delimited(;)\r\nCharacterSet=ANSI\r\n");
        // Byte 80 is Ç in the OEM code page. Row 2 leaves limite, ddd and desde empty, and row 3
        // has a separator inside quotes.
        grava(Pasta / "Contatos.csv",
              "id;nome;tipo;limite;ddd;fone;desde\r\n"
              "1;JO\x80O;Cliente;10,5;65;99990000;05/01/2020\r\n"
              "2;MARIA;Fornecedor;;;33330000;\r\n"
              "3;\"SILVA; FILHOS\";Fornecedor;1.234,56;66;;31/12/2021\r\n");
        // Here Ç is byte C7, its ANSI code, so the two files show that CharacterSet is followed
        // for each section.
        grava(Pasta / "SubGrupo.csv", "IdGrupo;IdSubGrupo;SubGrupo\r\n1;10;A\xC7OUGUE\r\n");
    }
    // A variable that was not set before is removed again, since an empty TMPDIR is not the same
    // as none.
    void TearDown() override {
        if (TmpAntes) {
            setenv("TMPDIR", TmpAntes->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }
    // Building the connection does not look for the folder yet. A bad data source shows up in
    // Connect, as a later test expects.
    TSourceConnection Conexao(const std::string& banco) {
        TSourceSettings s;
        s.Protocol = "ado";
        s.Database = banco;
        return TSourceConnection(s);
    }
    // Counts regular files at any depth and leaves directories out, so an empty staging folder
    // does not count as something left behind.
    int ArquivosTemporarios() {
        int n = 0;
        for (const auto& e : fs::recursive_directory_iterator(Temp)) {
            n += e.is_regular_file() ? 1 : 0;
        }
        return n;
    }
    // Empty when TMPDIR was not set before the test.
    std::optional<std::string> TmpAntes;
    TestSupport::TempDir Dir;
    fs::path Pasta;
    fs::path Temp;
    // One data set is reused for successive queries, each Open replacing the result before it.
    TMemDataSet Dados;
};

const char* const Bridge = "Provider=MSDASQL.1;Persist Security Info=False;Data Source=Contatos;";

}  // namespace

TEST(SourceTextSqlTest, FileNamesBecomeTablesAndPlusJoinsTexts) {
    // Pairs of driver SQL and expected SQL. File names after FROM gain brackets and a joining plus
    // becomes ||. Quoted texts, bracketed names, comments, the sign in 1e+5 and the qualified name
    // a.b.csv must pass through untouched.
    const std::pair<const char*, const char*> casos[] = {
        {"SELECT * FROM contatos.csv", "SELECT * FROM [contatos.csv]"},
        {"SELECT * FROM Fornecedor.csv where TipoContato = 'Fornecedor' ",
         "SELECT * FROM [Fornecedor.csv] where TipoContato = 'Fornecedor' "},
        {"SELECT DDD+Telefone as DDDTelefone FROM Clientes.CSV", "SELECT DDD||Telefone as DDDTelefone FROM [Clientes.CSV]"},
        {"SELECT DISTINCT 'Grupo ' + [Código Grupo Estoque] AS Descricao FROM produtos.csv",
         "SELECT DISTINCT 'Grupo ' || [Código Grupo Estoque] AS Descricao FROM [produtos.csv]"},
        {"SELECT Gru.Codigo, Gru.Nome FROM GrupoProduto.csv Gru", "SELECT Gru.Codigo, Gru.Nome FROM [GrupoProduto.csv] Gru"},
        {"SELECT 'a+b.csv', \"x + y.txt\", [c.csv] FROM t.txt -- 1+1 d.csv", "SELECT 'a+b.csv', \"x + y.txt\", [c.csv] FROM [t.txt] -- 1+1 d.csv"},
        {"SELECT 1e+5, 2.5 FROM dados.tab", "SELECT 1e+5, 2.5 FROM [dados.tab]"},
        {"SELECT a.b.csv FROM x", "SELECT a.b.csv FROM x"},
    };
    for (const auto& [jet, esperado] : casos) {
        EXPECT_EQ(SourceText::Adapt(jet), esperado) << jet;
    }
}

// Reads the fixture's files through SQL in the text driver's manner, checking types, NULLs,
// decoding and how file names are matched.
TEST_F(SourceTextTest, TheBridgeToATextDataSourceReadsItsFolder) {
    TSourceConnection conexao = Conexao(Bridge);
    // Texts compare without regard to case, as the text driver compares them.
    conexao.Open("SELECT * FROM contatos.csv where TipoContato = 'FORNECEDOR' ORDER BY ID", Dados);
    // Rows 2 and 3 hold "Fornecedor" in mixed case, and the query asks for it in capitals.
    ASSERT_EQ(Dados.RecordCount(), 2);
    // The schema says Integer, yet the field is reported as a 64-bit one.
    EXPECT_EQ(Dados.FieldByName("ID").DataType(), TFieldType::ftLargeint);
    EXPECT_EQ(Dados.FieldByName("Nome").DataType(), TFieldType::ftString);
    EXPECT_EQ(Dados.FieldByName("Limite").DataType(), TFieldType::ftCurrency);
    EXPECT_EQ(Dados.FieldByName("Desde").DataType(), TFieldType::ftDateTime);
    EXPECT_EQ(Dados.FieldByName("ID").AsInteger(), 2);
    // An empty field in a Currency column is NULL, not zero.
    EXPECT_TRUE(Dados.FieldByName("Limite").IsNull());
    Dados.Next();
    EXPECT_EQ(Dados.FieldByName("Nome").AsString(), "SILVA; FILHOS");
    // "1.234,56" has a point for thousands and a comma for decimals: 1234.56, which is 12345600
    // ten-thousandths.
    EXPECT_EQ(Dados.FieldByName("Limite").AsCurrency().Scaled(), 12345600);
    EXPECT_DOUBLE_EQ(double(Dados.FieldByName("Desde").AsDateTime()), double(SysUtils::EncodeDate(2021, 12, 31)));

    // "+" joins texts and gives NULL with a NULL side; the OEM text is UTF-8.
    conexao.Open("SELECT Nome, DDD+Telefone AS Fone FROM Contatos.csv ORDER BY ID", Dados);
    EXPECT_EQ(Dados.FieldByName("Nome").AsString(), "JOÇO");
    // "65" and "99990000" are joined as texts. Added as numbers they would give 99990065.
    EXPECT_EQ(Dados.FieldByName("Fone").AsString(), "6599990000");
    Dados.Next();
    // Row 2 has no ddd, so the joined value is NULL although the phone is there.
    EXPECT_TRUE(Dados.FieldByName("Fone").IsNull());

    // The file found without regard to case, under either name.
    conexao.Open("SELECT SubGrupo FROM Subgrupo.csv", Dados);
    EXPECT_EQ(Dados.FieldByName("SubGrupo").AsString(), "AÇOUGUE");
    conexao.Open("SELECT COUNT(*) AS N FROM [contatos#csv]", Dados);
    // The # stands for the dot of the file name. Three rows means the header line is not counted
    // as data.
    EXPECT_EQ(Dados.Fields(0).AsInteger(), 3);
}

// FolderOf gives a folder only for an ado connection that reaches a data source of the text
// driver. Anything else gives an empty optional and no error.
TEST_F(SourceTextTest, OnlyTextDataSourcesAreReadHere) {
    TSourceSettings s;
    s.Protocol = "ado";
    // Accepted are the bridge string, a DSN string and the bare name. Refused are a source of
    // another driver, another provider over the same source name and a string with an unclosed
    // quote.
    const std::pair<std::string, bool> casos[] = {
        {Bridge, true},
        {"DSN=Contatos;Uid=;Pwd=", true},
        {"Contatos", true},
        {"Provider=MSDASQL.1;Data Source=Outra;", false},
        {"Provider=SQLNCLI11;Data Source=Contatos;", false},
        {"Provider=MSDASQL.1;Data Source=\"Contatos", false},
    };
    // Has to be written before the loop: "Outra" must be an existing source that is refused for
    // its driver.
    OdbcIni::WriteUserDataSource("Outra", "PostgreSQL Unicode", {{"Driver", "PostgreSQL Unicode"}});
    for (const auto& [banco, texto] : casos) {
        s.Database = banco;
        std::optional<std::string> pasta = SourceText::FolderOf(s);
        EXPECT_EQ(pasta.has_value(), texto) << banco;
        if (pasta) {
            EXPECT_EQ(*pasta, Pasta.string() + "/");
        }
    }
    // The same database name under another protocol is not a text source.
    s.Protocol = "postgresql";
    s.Database = "Contatos";
    EXPECT_FALSE(SourceText::FolderOf(s));
}

TEST_F(SourceTextTest, ABadFileFailsWithItsNameAndLineAndIsNotStagedHalf) {
    grava(Pasta / "quebrado.csv", "A;B\r\n1;2\r\n3;\"sem fim\r\n4;5\r\n");
    // Replaces the whole schema, so contatos.csv is read without a section of its own further
    // down.
    grava(Pasta / "schema.ini", "[quebrado.csv]\r\nFormat=Delimited(;)\r\n");
    TSourceConnection conexao = Conexao(Bridge);
    // The second round must fail in the same way. A table left half staged by the first would be
    // found and read instead.
    for (int vez = 0; vez < 2; ++vez) {
        try {
            conexao.Open("SELECT * FROM quebrado.csv", Dados);
            ADD_FAILURE() << "opened";
        } catch (const ESourceDatabaseError& e) {
            EXPECT_NE(e.Message().find("quebrado.csv"), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find("linha 3"), std::string::npos) << e.Message();
        }
    }
    // A failed Open leaves the data set closed.
    EXPECT_FALSE(Dados.Active());
    // The others still read.
    conexao.Open("SELECT COUNT(*) FROM contatos.csv", Dados);
    EXPECT_EQ(Dados.Fields(0).AsInteger(), 3);
    // A table the folder does not have.
    EXPECT_THROW(conexao.Open("SELECT * FROM nenhum.csv", Dados), ESourceDatabaseError);
}

TEST_F(SourceTextTest, ASchemaNamingAMissingFileOrAnUnknownTypeFailsTheQueriesOfThatFile) {
    // One section names a file that is not there and the other gives a column a type the reader
    // does not know. Contatos.csv has no section any more.
    grava(Pasta / "schema.ini",
          "[faltando.csv]\r\nFormat=Delimited(;)\r\n[SubGrupo.csv]\r\nCol1=IdGrupo Numero\r\n");
    // Neither fault may stop the connection: each appears only when its own file is queried.
    TSourceConnection conexao = Conexao(Bridge);
    const std::pair<const char*, const char*> casos[] = {
        {"SELECT * FROM faltando.csv", "[faltando.csv] nomeia um arquivo que não está na pasta"},
        {"SELECT * FROM SubGrupo.csv", "Col1 com o tipo \"Numero\" desconhecido"},
    };
    for (const auto& [sql, trecho] : casos) {
        try {
            conexao.Open(sql, Dados);
            ADD_FAILURE() << sql;
        } catch (const ESourceDatabaseError& e) {
            EXPECT_NE(e.Message().find(trecho), std::string::npos) << e.Message();
        }
    }
    // The other files of the folder read.
    conexao.Open("SELECT COUNT(*) FROM contatos.csv", Dados);
    EXPECT_EQ(Dados.Fields(0).AsInteger(), 3);

    // This data source has no DefaultDir, and the one after it names a folder that does not exist.
    // Both fail at Connect, before any query.
    OdbcIni::WriteUserDataSource("SemPasta", SourceText::DriverName, {{"Driver", std::string(SourceText::DriverName)}});
    TSourceConnection semPasta = Conexao("DSN=SemPasta");
    EXPECT_THROW(semPasta.Connect(), ESourceDatabaseError);
    OdbcIni::WriteUserDataSource("Sumiu", SourceText::DriverName,
                                 {{"Driver", std::string(SourceText::DriverName)}, {"DefaultDir", Dir.File("sumiu")}});
    TSourceConnection sumiu = Conexao("DSN=Sumiu");
    EXPECT_THROW(sumiu.Connect(), ESourceDatabaseError);
    EXPECT_FALSE(sumiu.Connected());
}

// The first count proves that staging files do land in the watched folder. Without it, the zero
// after Disconnect would say nothing.
TEST_F(SourceTextTest, TheStagingGoesWithTheConnection) {
    TSourceConnection conexao = Conexao(Bridge);
    conexao.Open("SELECT * FROM contatos.csv", Dados);
    EXPECT_GT(ArquivosTemporarios(), 0);
    conexao.Disconnect();
    EXPECT_EQ(ArquivosTemporarios(), 0);
}
