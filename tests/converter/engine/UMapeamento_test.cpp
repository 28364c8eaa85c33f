/*
 * Checks the copying of rows from a Firebird source file into a target table, driven by a column
 * mapping, by a free query or by a table name common to both sides. The fixture builds both
 * databases, keeps a writable source connection and routes the default logger into a vector, so a
 * test can run a copy and then compare the target rows, the returned refusals and the log. Rows
 * refused singly come back as texts, while other failures arrive as exceptions. The last test
 * needs no database and looks at the mapping object alone.
 */
#include "converter/engine/UMapeamento.h"

#include "converter/engine/UDataModule.h"
#include "converter/engine/UDatabase.h"
#include "converter/engine/UFuncoesSQL.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovLog.h"
#include "platform/DateTime.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The tests lean on these constraints: the key lets a repeated copy find its row, NOT NULL on
// Descricao stops a copy, and its 60 characters appear in the expected refusal texts.
const char* const kTargetDdl =
    "CREATE TABLE TCopiaMarca (IdMarca INTEGER NOT NULL PRIMARY KEY, Descricao VARCHAR(60) NOT NULL, "
    "Valor NUMERIC(15,4), Usuario VARCHAR(20), Cadastro DATE);";

// Keeps only the message text of a log event. The vector belongs to the caller, so it has to be
// there for as long as events are logged.
class TCapturaLog : public TLogAppender {
public:
    TCapturaLog(std::vector<std::string>& lines) : TLogAppender("TCapturaLog"), FLines(lines) {}

protected:
    void DoAppend(const TLogEvent& event) override { FLines.push_back(event.Message); }

private:
    std::vector<std::string>& FLines;
};

// A source database file (the embedded engine) with a brand table, and the
// target database with its own copy of it.
class CopiaTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string path = FDir.File("origem.fdb");
        {
            // The inner block ends this connection's life before ConexaoFirebird opens the same
            // file below.
            TSQLConnection db;
            db.Params().SetValue("DataBase", path);
            db.Params().SetValue("User_Name", "SYSDBA");
            db.Params().SetValue("Password", "masterkey");
            db.Params().SetValue("ForcedWrites", "False");
            db.CreateDatabase("WIN1252");
            db.ExecuteDirect("CREATE TABLE MARCAS (CODIGO INTEGER NOT NULL, NOME VARCHAR(60), PRECO NUMERIC(15,4), "
                             "DATA DATE)");
            // Same name as the target table but only two of its columns, so a copy by name leaves
            // Valor, Usuario and Cadastro NULL.
            db.ExecuteDirect("CREATE TABLE TCOPIAMARCA (IDMARCA INTEGER NOT NULL, DESCRICAO VARCHAR(60))");
            // CODIGO is text here, which lets the source hold codes an integer key column cannot
            // take.
            db.ExecuteDirect("CREATE TABLE GRUPOS (CODIGO VARCHAR(20), NOME VARCHAR(60))");
        }
        FOrigem = ConexaoFirebird(path, "SYSDBA", "masterkey");
        FOrigem->Settings().WritableTransactions = true;  // the tests write their source rows through it
        // Together the three rows hold the awkward values: an apostrophe (doubled, as SQL escapes
        // it), accents, a leap day, NULLs and 0.0001, the smallest step of four decimals.
        FOrigem->Execute("INSERT INTO MARCAS VALUES (1, 'D''Ávila & Cia', 12.3456, '2024-02-29')");
        FOrigem->Execute("INSERT INTO MARCAS VALUES (2, 'Nestlé', NULL, NULL)");
        FOrigem->Execute("INSERT INTO MARCAS VALUES (3, 'Sem preço', 0.0001, '1999-12-31')");
        FOrigem->Execute("INSERT INTO TCOPIAMARCA VALUES (7, 'Copiada pelo nome')");
        FLogger = std::make_unique<TLogger>("teste");
        FLogger->AddAppender(std::make_unique<TCapturaLog>(FLog));
        // DefaultLogger only points at the logger; FLogger owns it and keeps it alive until the
        // fixture goes.
        DefaultLogger = FLogger.get();
    }
    // GoogleTest calls this before the members are destroyed, so the global pointer is cleared
    // while the logger it names still exists.
    void TearDown() override { DefaultLogger = nullptr; }

    TMapeamento mapeamentoMarcas() {
        TMapeamento m("MARCAS", "TCopiaMarca");
        m.Mapeia("CODIGO", "IdMarca");
        m.Mapeia("NOME", "Descricao");
        m.Mapeia("PRECO", "Valor");
        m.Mapeia("DATA", "Cadastro");
        // This source side is an SQL literal with its quotes, not a column: it enters the select
        // as an expression and gives the same text for each row.
        m.Mapeia("'IMPORTACAO'", "Usuario");
        return m;
    }

    // The target rows as text, in key order.
    std::vector<std::string> linhasDestino() {
        TSQLQuery q(&FDestino.Connection());
        q.SQL().SetText("SELECT IdMarca, Descricao, Valor, Usuario, Cadastro FROM TCopiaMarca ORDER BY IdMarca");
        q.Open();
        std::vector<std::string> rows;
        for (; !q.Eof(); q.Next()) {
            std::string row;
            for (int c = 0; c < q.FieldCount(); ++c) {
                // NULL is spelled out so that it differs from an empty text; a row reads like
                // 2|Nestlé|NULL|IMPORTACAO|NULL.
                row += (c ? "|" : "") + (q.Fields(c).IsNull() ? std::string("NULL") : q.Fields(c).AsString());
            }
            rows.push_back(row);
        }
        return rows;
    }

    TestSupport::TempDir FDir;
    TestSupport::TargetDatabase FDestino{kTargetDdl};
    std::unique_ptr<TSourceConnection> FOrigem;
    std::unique_ptr<TLogger> FLogger;
    std::vector<std::string> FLog;
};

TEST_F(CopiaTest, MappedCopyWritesEveryRowWithItsValuesIntact) {
    CopiaPorMapeamento(*FOrigem, FDestino.Connection(), mapeamentoMarcas());
    auto rows = linhasDestino();
    ASSERT_EQ(rows.size(), 3u);
    // Apostrophe, accents, NULL and four decimals arrive as they were; the
    // constant expression fills every row.
    TSQLQuery q(&FDestino.Connection());
    q.SQL().SetText("SELECT * FROM TCopiaMarca ORDER BY IdMarca");
    q.Open();
    EXPECT_EQ(q.FieldByName("Descricao").AsString(), "D'Ávila & Cia");
    // FromScaled counts ten-thousandths: 12.3456 is 123456, and the 0.0001 of row 3 is 1 further
    // down.
    EXPECT_EQ(q.FieldByName("Valor").AsCurrency(), Currency::FromScaled(123456));
    EXPECT_EQ(double(q.FieldByName("Cadastro").AsDateTime()), double(SysUtils::EncodeDate(2024, 2, 29)));
    EXPECT_EQ(q.FieldByName("Usuario").AsString(), "IMPORTACAO");
    q.Next();
    EXPECT_EQ(q.FieldByName("Descricao").AsString(), "Nestlé");
    EXPECT_TRUE(q.FieldByName("Valor").IsNull());
    EXPECT_TRUE(q.FieldByName("Cadastro").IsNull());
    EXPECT_EQ(q.FieldByName("Usuario").AsString(), "IMPORTACAO");
    q.Next();
    EXPECT_EQ(q.FieldByName("Valor").AsCurrency(), Currency::FromScaled(1));
    // The whole log is compared, so a clean copy writes this one message and no other.
    EXPECT_EQ(FLog, std::vector<std::string>{"Importando dados da tabela \"TCopiaMarca\", aguarde..."});
}

TEST_F(CopiaTest, CopyingTwiceGivesTheSameRowsAndUpdatesChangedOnes) {
    CopiaPorMapeamento(*FOrigem, FDestino.Connection(), mapeamentoMarcas());
    auto first = linhasDestino();
    // The key values already exist in the target, so a plain insert would break the primary key;
    // the copy has to update those rows instead.
    CopiaPorMapeamento(*FOrigem, FDestino.Connection(), mapeamentoMarcas());
    EXPECT_EQ(linhasDestino(), first);
    FOrigem->Execute("UPDATE MARCAS SET NOME = 'Nova' WHERE CODIGO = 2");
    CopiaPorMapeamento(*FOrigem, FDestino.Connection(), mapeamentoMarcas());
    auto rows = linhasDestino();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].substr(0, 7), "2|Nova|");
}

TEST_F(CopiaTest, QueryAndSameNameCopies) {
    // The aliases choose the target columns, and the target table's name is accepted in another
    // letter case. CODIGO < 3 picks rows 1 and 2, which become keys 101 and 102.
    CopiaPorSQL(*FOrigem, FDestino.Connection(),
                "SELECT CODIGO + 100 AS IDMARCA, NOME AS descricao FROM MARCAS WHERE CODIGO < 3", "TCOPIAMARCA");
    CopiaTabela("TCopiaMarca", *FOrigem, FDestino.Connection());
    auto rows = linhasDestino();
    ASSERT_EQ(rows.size(), 3u);
    // Copied last but first by key. Columns the source does not bring are left NULL.
    EXPECT_EQ(rows[0], "7|Copiada pelo nome|NULL|NULL|NULL");
    EXPECT_EQ(rows[1], "101|D'Ávila & Cia|NULL|NULL|NULL");
    EXPECT_EQ(rows[2], "102|Nestlé|NULL|NULL|NULL");
}

// A source text (of a UTF-8 source) with characters Windows-1252 lacks
// reaches the target's WIN1252 column with "?" in their place, instead of
// failing the copy.
TEST_F(CopiaTest, TextsOutsideTheTargetsCodePageArriveWithQuestionMarks) {
    // RDB$DATABASE holds exactly one row, so this select yields one literal row. The star has no
    // Windows-1252 code and turns into a question mark; é has one and survives.
    CopiaPorSQL(*FOrigem, FDestino.Connection(),
                "SELECT 200 AS IDMARCA, CAST(_UTF8 'Limpeza ★ café' AS VARCHAR(30) CHARACTER SET UTF8) AS DESCRICAO "
                "FROM RDB$DATABASE",
                "TCOPIAMARCA");
    auto rows = linhasDestino();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], "200|Limpeza ? café|NULL|NULL|NULL");
}

TEST_F(CopiaTest, SourceColumnsThatAreNotTargetColumnsAreRefusedBeforeAnyWrite) {
    // The first alias names no target column; the second is SQL text that would end the column
    // list if it were pasted into a statement. Both queries carry a valid IDMARCA too, so one
    // wrong name is enough to refuse the copy.
    const char* queries[] = {
        "SELECT CODIGO AS IDMARCA, NOME AS NAO_EXISTE FROM MARCAS",
        "SELECT CODIGO AS IDMARCA, NOME AS \"DESCRICAO) VALUES (1,'x'); --\" FROM MARCAS",
    };
    for (const char* sql : queries) {
        EXPECT_THROW(CopiaPorSQL(*FOrigem, FDestino.Connection(), sql, "TCopiaMarca"), DovInvalidArgument) << sql;
    }
    EXPECT_THROW(CopiaPorSQL(*FOrigem, FDestino.Connection(), "SELECT CODIGO FROM MARCAS", "TABELA_INEXISTENTE"),
                 DovInvalidArgument);
    EXPECT_TRUE(linhasDestino().empty());
}

// ORDER BY fixes which rows precede the failure: row 1 is written, row 2 raises, row 3 is not
// reached. A NULL in a NOT NULL column ends the copy, unlike the values further down that only
// cost their own row, and row 1 is not taken back.
TEST_F(CopiaTest, TheFirstFailingRowStopsTheCopyAndEarlierRowsStay) {
    // Row 2 has no name and Descricao is NOT NULL.
    EXPECT_THROW(CopiaPorSQL(*FOrigem, FDestino.Connection(),
                             "SELECT CODIGO AS IDMARCA, CASE WHEN CODIGO = 2 THEN NULL ELSE NOME END AS DESCRICAO "
                             "FROM MARCAS ORDER BY CODIGO",
                             "TCopiaMarca"),
                 EDatabaseError);
    auto rows = linhasDestino();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].substr(0, 2), "1|");
    EXPECT_THROW(CopiaTabela("TABELA_SEM_ORIGEM", *FOrigem, FDestino.Connection()), ESourceDatabaseError);
}

// A code its integer column cannot take refuses its own row, named with
// the column and the value in the import log; the other rows are copied.
TEST_F(CopiaTest, ARowWhoseCodeIsNoWholeNumberIsRefusedAloneAndLogged) {
    // The import log is read from this directory at the end, so the test enters it before the copy
    // writes.
    EngineTest::InTempDir pasta;
    // Row numbers in the refusals count source rows from 1 in this order. Blanks around a number
    // are tolerated, so ' 3 ' becomes 3; 99999999999 is numeric but exceeds the 32-bit limit of
    // 2147483647, and 4.5 is refused rather than rounded.
    for (const char* linha : {"('1', 'Bebidas')", "('A1', 'Codigo com letra')", "(' 3 ', 'Limpeza')",
                              "('99999999999', 'Codigo grande demais')", "('4.5', 'Codigo com decimais')",
                              "('5', 'Frios')"}) {
        FOrigem->Execute(std::string("INSERT INTO GRUPOS VALUES ") + linha);
    }
    std::vector<std::string> recusadas;
    // Refusals are the return value, not an exception, so the caller has to look at the list to
    // learn that rows are missing.
    ASSERT_NO_THROW(recusadas = CopiaPorSQL(*FOrigem, FDestino.Connection(),
                                            "SELECT CODIGO AS IDMARCA, NOME AS DESCRICAO FROM GRUPOS", "TCopiaMarca"));
    const std::vector<std::string> esperadas = {
        "TCOPIAMARCA: linha 2 recusada: coluna IDMARCA, valor \"A1\" não é um número inteiro",
        "TCOPIAMARCA: linha 4 recusada: coluna IDMARCA, valor \"99999999999\" não é um número inteiro",
        "TCOPIAMARCA: linha 5 recusada: coluna IDMARCA, valor \"4.5\" não é um número inteiro",
    };
    EXPECT_EQ(recusadas, esperadas);
    auto rows = linhasDestino();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].substr(0, 10), "1|Bebidas|");
    EXPECT_EQ(rows[1].substr(0, 10), "3|Limpeza|");
    EXPECT_EQ(rows[2].substr(0, 8), "5|Frios|");
    std::string log = EngineTest::ReadFile(pasta.Dir.File(UDataModule::ArquivoLogImportacao));
    for (const std::string& texto : esperadas) {
        EXPECT_NE(log.find(" -> " + texto), std::string::npos) << log;
        EXPECT_NE(std::find(FLog.begin(), FLog.end(), texto), FLog.end()) << texto;
    }
}

// A text longer than its column refuses its own row, named with the column
// and the length, instead of stopping the copy with the database's
// truncation error; characters are counted, not bytes, and blanks at the
// end do not count.
TEST_F(CopiaTest, ARowWhoseTextIsLongerThanItsColumnIsRefusedAloneAndLogged) {
    EngineTest::InTempDir pasta;
    struct TCaso {
        int Id;
        std::string Descricao;
        const char* Recusa;  // nullptr: copied
    };
    // Row 3 is 65 characters long but counts as 60 once the trailing blanks are left out. Row 4 is
    // 59 letters plus É: 60 characters, though 61 bytes in UTF-8. Both fit, while 61 plain letters
    // do not.
    const TCaso casos[] = {
        {1, std::string(60, 'A'), nullptr},
        {2, std::string(61, 'B'), "TCOPIAMARCA: linha 2 recusada: coluna DESCRICAO com 61 caracteres, mais que os 60 que ela guarda"},
        {3, std::string(60, 'C') + "     ", nullptr},
        {4, std::string(59, 'D') + "É", nullptr},
        {5, std::string(150, 'E'), "TCOPIAMARCA: linha 5 recusada: coluna DESCRICAO com 150 caracteres, mais que os 60 que ela guarda"},
        {6, "Frios", nullptr},
    };
    std::string sql;
    for (const TCaso& caso : casos) {
        // The source is one select per case joined by UNION ALL. The cast to 200 gives the column
        // room for the 150-letter text, and the ORDER BY 1 added below sorts by Id, which makes
        // row number and Id agree.
        sql += std::string(sql.empty() ? "" : " UNION ALL ") + "SELECT " + std::to_string(caso.Id) +
               " AS IDMARCA, CAST('" + caso.Descricao + "' AS VARCHAR(200)) AS DESCRICAO FROM RDB$DATABASE";
    }
    std::vector<std::string> recusadas;
    ASSERT_NO_THROW(recusadas = CopiaPorSQL(*FOrigem, FDestino.Connection(), sql + " ORDER BY 1", "TCopiaMarca"));
    std::vector<std::string> esperadas;
    std::vector<std::string> copiadas;
    for (const TCaso& caso : casos) {
        if (caso.Recusa) {
            esperadas.push_back(caso.Recusa);
        } else {
            copiadas.push_back(std::to_string(caso.Id) + "|");
        }
    }
    EXPECT_EQ(recusadas, esperadas);
    auto rows = linhasDestino();
    ASSERT_EQ(rows.size(), copiadas.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].substr(0, copiadas[i].size()), copiadas[i]) << rows[i];
    }
    std::string log = EngineTest::ReadFile(pasta.Dir.File(UDataModule::ArquivoLogImportacao));
    for (const std::string& texto : esperadas) {
        EXPECT_NE(log.find(" -> " + texto), std::string::npos) << log;
    }
}

// A row a foreign key of the table refuses (a sub-group whose group the
// target lacks) is refused alone, named by its key and by the value its
// reference found nowhere, instead of stopping the copy with the
// database's message; the rows around it are copied, and the copy answers
// whether it refused a key until the table is copied again.
TEST_F(CopiaTest, ARowWhoseReferenceTheTargetLacksIsRefusedAloneAndNamed) {
    EngineTest::InTempDir pasta;
    FDestino.Connection().ExecuteDirect("CREATE TABLE TCopiaGrupo (IdGrupo INTEGER NOT NULL PRIMARY KEY)");
    FDestino.Connection().ExecuteDirect(
        "CREATE TABLE TCopiaSub (IdSub INTEGER NOT NULL PRIMARY KEY, IdGrupo INTEGER, Descricao VARCHAR(20), "
        "CONSTRAINT TCOPIASUB_FK_GRUPO FOREIGN KEY (IdGrupo) REFERENCES TCopiaGrupo (IdGrupo))");
    // Only group 1 exists, so of the three sub-groups 11, 91 and 12 just the middle one points to
    // a missing group, 9.
    FDestino.Connection().ExecuteDirect("INSERT INTO TCopiaGrupo VALUES (1)");
    const std::string sql =
        "SELECT 11 AS IDSUB, 1 AS IDGRUPO, 'CANETAS' AS DESCRICAO FROM RDB$DATABASE UNION ALL "
        "SELECT 91, 9, 'SEM GRUPO' FROM RDB$DATABASE UNION ALL SELECT 12, 1, 'LAPIS' FROM RDB$DATABASE";
    std::vector<std::string> recusadas;
    ASSERT_NO_THROW(recusadas = CopiaPorSQL(*FOrigem, FDestino.Connection(), sql, "TCopiaSub"));
    const std::string esperada = "TCOPIASUB: linha 2 recusada: IDSUB 91: IDGRUPO 9 não existe em TCOPIAGRUPO";
    EXPECT_EQ(recusadas, std::vector<std::string>{esperada});
    EXPECT_EQ(EngineTest::Linhas(FDestino.Connection(), "SELECT IdSub FROM TCopiaSub ORDER BY IdSub"),
              (std::vector<std::vector<std::string>>{{"11"}, {"12"}}));
    std::string log = EngineTest::ReadFile(pasta.Dir.File(UDataModule::ArquivoLogImportacao));
    EXPECT_NE(log.find(" -> " + esperada), std::string::npos) << log;
    // The refused keys are remembered beyond the call, per table: 91 is known under TCopiaSub but
    // not under TCopiaMarca, and a row that was copied is not listed.
    EXPECT_TRUE(UMapeamento::ChaveRecusada("TCopiaSub", Variant(91)));
    EXPECT_FALSE(UMapeamento::ChaveRecusada("TCopiaSub", Variant(11)));
    EXPECT_FALSE(UMapeamento::ChaveRecusada("TCopiaMarca", Variant(91)));
    // The group arrives: the next copy writes the row and forgets the refusal.
    FDestino.Connection().ExecuteDirect("INSERT INTO TCopiaGrupo VALUES (9)");
    ASSERT_NO_THROW(recusadas = CopiaPorSQL(*FOrigem, FDestino.Connection(), sql, "TCopiaSub"));
    EXPECT_TRUE(recusadas.empty());
    EXPECT_FALSE(UMapeamento::ChaveRecusada("TCopiaSub", Variant(91)));
}

TEST(TMapeamentoTest, MapsInOrderReplacesAndRemoves) {
    TMapeamento m("A", "B");
    m.Mapeia("CODIGO", "IdMarca");
    m.Mapeia("NOME", "Descricao");
    m.Mapeia("'IMPORTACAO'", "Usuario");
    EXPECT_EQ(m.ListaCampos(), "CODIGO AS IdMarca, NOME AS Descricao, 'IMPORTACAO' AS Usuario");
    // Source names match regardless of case: this replaces the target of NOME, keeping its place
    // and its first spelling.
    m.Mapeia("nome", "Nome");
    // An empty target takes the entry out of the mapping.
    m.Mapeia("CODIGO", "");
    EXPECT_EQ(m.ListaCampos(), "NOME AS Nome, 'IMPORTACAO' AS Usuario");
    EXPECT_EQ(m.TabelaOrigem, "A");
    EXPECT_EQ(m.TabelaDestino, "B");
    EXPECT_TRUE(m.SQL.empty());
}

}  // namespace
