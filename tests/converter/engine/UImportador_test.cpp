// The import runner without a window, against a real target: commits every
// 1000 rows, refused rows that leave nothing and are recorded in one place,
// the failures that end an import instead of refusing every row after them,
// stop, key collisions run once more, failures outside the rows, the
// closing steps however the import ends.
#include "converter/engine/UImportador.h"

#include "converter/engine/UDataModule.h"
#include "converter/engine/UPerguntasOrigem.h"
#include "converter/engine/URecusaLinha.h"
#include "converter/engine/URotinaImportacao.h"
#include "foundation/DovActiveRecord.h"
#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/Variant.h"
#include "tests/converter/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

using namespace EngineTest;

namespace {

const char* kExtraDdl = R"(
CREATE TABLE DESTINO (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), CHECK (NOME <> 'FALHA'));
CREATE TABLE DESTINO_EXTRA (ID INTEGER NOT NULL PRIMARY KEY);
)";

// A database failure of a given kind, as the client raises them.
class EFalhaBanco : public EDatabaseError {
public:
    EFalhaBanco(const std::string& texto, TDatabaseErrorKind kind) : EDatabaseError(texto, kind) {}
};

struct TControle {
    // Runs before the row's writes (id, attempt of that row).
    std::function<void(int id, int tentativa)> AntesDaLinha;
    // The key written for the row (default: its id).
    std::function<int(int id, int tentativa)> Chave;
    // Whether the routine passes the row over, writing nothing.
    std::function<bool(int id)> Pula;
    // The document a row belongs to (0: one of its own).
    std::function<int(int id)> Documento;
    int UltimaLinha = 0;
    bool FalharAoIniciar = false;
    std::string NotaAoIniciar;  // noted by the routine's start when not empty
    bool FalharAoFinalizar = false;
    bool FalharAoEncerrar = false;
    int Iniciadas = 0;
    int Finalizadas = 0;
    int Encerradas = 0;
    std::map<int, int> Tentativas;
    // The routine's clean-up, and the table whose rows of an earlier import
    // it asks about.
    std::vector<std::string> Limpeza;
    std::string Tabela;
};
TControle Controle;

// Writes two rows per source row; a failure of the writes is the routine's
// row error with the id as its key.
class TRotinaTeste : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TRotinaTeste)
public:
    using TRotinaImportacao::TRotinaImportacao;
    static std::string Descricao() { return "Teste"; }
    void Iniciar() override {
        TRotinaImportacao::Iniciar();
        ++Controle.Iniciadas;
        if (!Controle.NotaAoIniciar.empty()) {
            AnotaLinha(Controle.NotaAoIniciar);
        }
        if (Controle.FalharAoIniciar) {
            throw Exception("pré-passo falhou");
        }
    }
    void ImportarRegistro(TMemDataSet& DataSet) override {
        int id = DataSet.FieldByName("ID").AsInteger();
        Controle.UltimaLinha = id;
        int tentativa = ++Controle.Tentativas[id];
        if (Controle.AntesDaLinha) {
            Controle.AntesDaLinha(id, tentativa);
        }
        if (Controle.Pula && Controle.Pula(id)) {
            PulaRegistro();
            return;
        }
        int chave = Controle.Chave ? Controle.Chave(id, tentativa) : id;
        try {
            TSQLQuery extra(ConexaoDestino);
            extra.SQL().SetText("INSERT INTO DESTINO_EXTRA (ID) VALUES (:ID)");
            extra.ParamByName("ID").SetAsInteger(id);
            extra.ExecSQL();
            TSQLQuery destino(ConexaoDestino);
            destino.SQL().SetText("INSERT INTO DESTINO (ID, NOME) VALUES (:ID, :NOME)");
            destino.ParamByName("ID").SetAsInteger(chave);
            destino.ParamByName("NOME").SetAsString(DataSet.FieldByName("NOME").AsString());
            destino.ExecSQL();
        } catch (const std::exception& e) {
            RecusaRegistro("Teste: ", std::to_string(id), e);
        }
    }
    std::vector<std::string> ComandosLimpeza() const override { return Controle.Limpeza; }
    std::string TabelaImportada() const override { return Controle.Tabela; }
    bool ContinuaDocumento(TMemDataSet& DataSet) override {
        if (!Controle.Documento) {
            return false;
        }
        const int documento = Controle.Documento(DataSet.FieldByName("ID").AsInteger());
        return documento != 0 && documento == Controle.Documento(Controle.UltimaLinha);
    }
};

// Notes what the runner reports; asks to stop when told.
class TProgresso : public IProgressoImportacao {
public:
    int PararEm = 0;  // the row before which stop is asked (0: never)
    int Lidas = 0;
    std::vector<std::pair<int, int>> Processadas;
    std::vector<TLinhaRecusada> Recusadas;
    std::vector<TLinhaRecusada> Anotadas;
    bool PararSolicitado() override {
        ++Lidas;
        return PararEm > 0 && Lidas >= PararEm;
    }
    void LinhaProcessada(int processadas, int total) override { Processadas.emplace_back(processadas, total); }
    void LinhaRecusada(const TLinhaRecusada& linha) override { Recusadas.push_back(linha); }
    void LinhaAnotada(const TLinhaRecusada& linha) override { Anotadas.push_back(linha); }
};

class ImportadorTest : public ::testing::Test {
protected:
    // A target with the test's tables (made once per test, emptied on later
    // calls) and rows 1..rows in memory, NOME "NOME <id>" or "FALHA".
    void Prepare(int rows, const std::vector<int>& failing = {}) {
        Controle = TControle{};
        Progresso = TProgresso{};
        Rotina.reset();
        if (!Destino) {
            Target = Tmp.Dir.File("vorn.fdb");
            CreateTarget(Target, kExtraDdl);
            Destino = OpenConnection(Target);
            Second = OpenConnection(Target);
        } else {
            Second->ExecuteDirect("DELETE FROM DESTINO");
            Second->ExecuteDirect("DELETE FROM DESTINO_EXTRA");
        }
        DataSet.Close();
        DataSet.SetFieldDefs({{"ID", TFieldType::ftInteger}, {"NOME", TFieldType::ftString, 60}});
        for (int id = 1; id <= rows; ++id) {
            bool falha = std::find(failing.begin(), failing.end(), id) != failing.end();
            DataSet.AppendRow({Variant(id), Variant(falha ? std::string("FALHA") : "NOME " + std::to_string(id))});
        }
        DataSet.Open();
        Rotina = TRotinaTeste::ClassInfo()->Cria(nullptr, nullptr, Destino.get());
        if (!registrado) {
            registrado = true;
            // Once per program: steps registered without a driver stay.
            ProcedimentosDepois.Adiciona(TRotinaTeste::ClassInfo()->Nome,
                                         [](TSourceConnection*, TSQLConnection*) {
                                             ++Controle.Finalizadas;
                                             if (Controle.FalharAoFinalizar) {
                                                 throw Exception("pós-passo falhou");
                                             }
                                         },
                                         nullptr);
            ProcedimentosAoEncerrar.Adiciona(TRotinaTeste::ClassInfo()->Nome,
                                             [](TSourceConnection*, TSQLConnection*) {
                                                 ++Controle.Encerradas;
                                                 if (Controle.FalharAoEncerrar) {
                                                     throw Exception("passo de encerramento falhou");
                                                 }
                                             },
                                             nullptr);
        }
    }
    void TearDown() override { Controle = TControle{}; }

    TResultadoImportacao Run() {
        TImportador importador(*Rotina, *Destino, &Progresso);
        return importador.Executa(DataSet);
    }
    int Rows(const std::string& table) { return Count(*Second, "SELECT COUNT(*) FROM " + table); }

    InTempDir Tmp;
    std::string Target;
    std::unique_ptr<TSQLConnection> Destino;
    std::unique_ptr<TSQLConnection> Second;
    TMemDataSet DataSet;
    std::unique_ptr<TRotinaImportacao> Rotina;
    TProgresso Progresso;
    static inline bool registrado = false;
};

}  // namespace

TEST_F(ImportadorTest, ImportsEveryRowCommittingAfterRows999And1999AndTheLast) {
    Prepare(2500);
    std::map<int, int> committedBefore;
    Controle.AntesDaLinha = [&](int id, int) {
        if (id == 999 || id == 1000 || id == 1999 || id == 2000 || id == 2500) {
            committedBefore[id] = Rows("DESTINO");
        }
    };
    TResultadoImportacao resultado = Run();
    EXPECT_EQ(committedBefore[999], 0);
    EXPECT_EQ(committedBefore[1000], 999);
    EXPECT_EQ(committedBefore[1999], 999);
    EXPECT_EQ(committedBefore[2000], 1999);
    EXPECT_EQ(committedBefore[2500], 1999);
    EXPECT_EQ(Rows("DESTINO"), 2500);
    EXPECT_EQ(resultado.Total, 2500);
    EXPECT_EQ(resultado.Processadas, 2500);
    EXPECT_EQ(resultado.Gravadas, 2500);
    EXPECT_FALSE(resultado.Interrompida);
    EXPECT_EQ(Controle.Iniciadas, 1);
    EXPECT_EQ(Controle.Finalizadas, 1);
    ASSERT_EQ(Progresso.Processadas.size(), 2500u);
    EXPECT_EQ(Progresso.Processadas.front(), std::make_pair(1, 2500));
    EXPECT_EQ(Progresso.Processadas.back(), std::make_pair(2500, 2500));
    EXPECT_EQ(Progresso.Lidas, 2500);  // the stop request is read once per row
    EXPECT_EQ(WaitCursorDepth(), 0);
    EXPECT_FALSE(Destino->InTransaction());
}

// A commit due after row 999 or 1999 that falls inside a document (rows
// Primeira..Ultima) waits for the document's last row; the rows committed
// are seen from a second connection before each row.
TEST_F(ImportadorTest, ACommitDueInsideADocumentWaitsForItsLastRow) {
    struct Caso {
        int Primeira, Ultima, Linhas;
        std::vector<int> Commits;  // the rows committed, as each commit is first seen
    } casos[] = {
        {995, 1003, 1010, {1003}},  // row 999 inside
        {999, 1001, 1010, {1001}},  // row 999 opens it
        {990, 999, 1010, {999}},    // row 999 closes it
        {1000, 1005, 1010, {999}},  // row 1000 opens the next one
        {1990, 2100, 2100, {999}},  // row 1999 inside one that runs to the end
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.Primeira) + ".." + std::to_string(caso.Ultima));
        Prepare(caso.Linhas);
        Controle.Documento = [&caso](int id) { return id >= caso.Primeira && id <= caso.Ultima ? 7 : 0; };
        std::vector<int> vistos;
        Controle.AntesDaLinha = [&](int id, int) {
            if ((id < 985 || id > 1015) && id < 1985) {
                return;
            }
            const int gravadas = Rows("DESTINO");
            if (gravadas > 0 && (vistos.empty() || vistos.back() != gravadas)) {
                vistos.push_back(gravadas);
            }
        };
        TResultadoImportacao resultado = Run();
        EXPECT_EQ(vistos, caso.Commits);
        EXPECT_EQ(resultado.Gravadas, caso.Linhas);
        EXPECT_EQ(Rows("DESTINO"), caso.Linhas);
        EXPECT_FALSE(Destino->InTransaction());
    }
}

TEST_F(ImportadorTest, RowsPassedOverAreCountedApartFromWrittenAndRefusedOnes) {
    Prepare(10, {4});
    Controle.Pula = [](int id) { return id % 3 == 0; };
    std::filesystem::remove(UDataModule::ArquivoLogImportacao);
    TResultadoImportacao resultado = Run();
    EXPECT_EQ(resultado.Processadas, 10);
    EXPECT_EQ(resultado.Puladas, 3);
    ASSERT_EQ(resultado.Recusadas.size(), 1u);
    EXPECT_EQ(resultado.Recusadas[0].Linha, 4);
    // The row after a passed-over one is written again: 1, 2, 5, 7, 8, 10.
    EXPECT_EQ(resultado.Gravadas, 6);
    EXPECT_EQ(Rows("DESTINO"), resultado.Gravadas);
    EXPECT_EQ(Progresso.Processadas.size(), 10u);
    // Only the refused row is logged.
    std::string log = ReadFile(Tmp.Dir.File(UDataModule::ArquivoLogImportacao));
    EXPECT_NE(log.find("Teste: 4 Mensagem: "), std::string::npos) << log;
    EXPECT_EQ(log.find("Teste: 3 "), std::string::npos) << log;
}

// A row written with a note (a value the target lacks left out) counts as
// written, and its note is listed and logged with the row's number; a row
// refused after all keeps none of its notes. A note of the steps before the
// rows is listed ahead of them under row 0, one made before the import
// nowhere.
TEST_F(ImportadorTest, TheNotesOfAWrittenRowAreListedAndLoggedWithItsRow) {
    Prepare(5, {4});
    std::filesystem::remove(UDataModule::ArquivoLogImportacao);
    AnotaLinha("antes da importação");
    Controle.NotaAoIniciar = "nota do início";
    Controle.AntesDaLinha = [](int id, int) {
        if (id == 2 || id == 4) {
            AnotaLinha("nota da linha " + std::to_string(id));
        }
    };
    TResultadoImportacao resultado = Run();
    EXPECT_EQ(resultado.Gravadas, 4);
    ASSERT_EQ(resultado.Recusadas.size(), 1u);
    EXPECT_EQ(resultado.Recusadas[0].Linha, 4);
    ASSERT_EQ(resultado.Anotadas.size(), 2u);
    EXPECT_EQ(resultado.Anotadas[0].Linha, 0);
    EXPECT_EQ(resultado.Anotadas[0].Mensagem, "nota do início");
    EXPECT_EQ(TextoRecusa(resultado.Anotadas[0]), "nota do início");
    EXPECT_EQ(resultado.Anotadas[1].Rotina, "Teste");
    EXPECT_EQ(resultado.Anotadas[1].Linha, 2);
    EXPECT_EQ(resultado.Anotadas[1].Mensagem, "nota da linha 2");
    ASSERT_EQ(Progresso.Anotadas.size(), 2u);
    EXPECT_EQ(Progresso.Anotadas[1].Mensagem, "nota da linha 2");
    EXPECT_EQ(Progresso.Recusadas.size(), 1u);
    std::string log = ReadFile(Tmp.Dir.File(UDataModule::ArquivoLogImportacao));
    EXPECT_NE(log.find(" -> Teste: nota da linha 2 (linha 2)"), std::string::npos) << log;
    EXPECT_EQ(log.find("nota da linha 4"), std::string::npos) << log;
    EXPECT_EQ(log.find("antes da importação"), std::string::npos) << log;
}

TEST_F(ImportadorTest, ARefusedRowLeavesNothingAndIsRecordedInOnePlace) {
    Prepare(1500, {700, 1400});
    std::filesystem::remove(UDataModule::ArquivoLogImportacao);
    TResultadoImportacao resultado = Run();
    EXPECT_EQ(Rows("DESTINO"), 1498);
    EXPECT_EQ(Rows("DESTINO_EXTRA"), 1498);  // the rows' first statements went with them
    EXPECT_EQ(Count(*Second, "SELECT COUNT(*) FROM DESTINO_EXTRA WHERE ID IN (700, 1400)"), 0);
    ASSERT_EQ(resultado.Recusadas.size(), 2u);
    const TLinhaRecusada& primeira = resultado.Recusadas[0];
    EXPECT_EQ(primeira.Rotina, "Teste");
    EXPECT_EQ(primeira.Linha, 700);
    EXPECT_EQ(primeira.Chave, "700");
    EXPECT_EQ(primeira.Mensagem.rfind("Teste: 700 Mensagem: ", 0), 0u) << primeira.Mensagem;
    EXPECT_EQ(resultado.Recusadas[1].Linha, 1400);
    EXPECT_EQ(resultado.Gravadas, 1498);
    ASSERT_EQ(Progresso.Recusadas.size(), 2u);
    EXPECT_EQ(Progresso.Recusadas[1].Mensagem, resultado.Recusadas[1].Mensagem);
    std::string log = ReadFile(Tmp.Dir.File(UDataModule::ArquivoLogImportacao));
    EXPECT_NE(log.find(" -> Teste: Teste: 700 Mensagem: "), std::string::npos) << log;
    EXPECT_NE(log.find(" -> Teste: Teste: 1400 Mensagem: "), std::string::npos) << log;
    EXPECT_EQ(Controle.Finalizadas, 1);
}

TEST_F(ImportadorTest, EachKindOfFailureEitherRefusesTheRowOrEndsTheImport) {
    using Raise = std::function<void()>;
    auto banco = [](TDatabaseErrorKind kind) {
        return Raise([kind] { throw EFalhaBanco("falha do banco", kind); });
    };
    // A routine's row error keeps the failure it wraps.
    auto embrulhada = [](Raise raise) {
        return Raise([raise] {
            try {
                raise();
            } catch (const std::exception& e) {
                RecusaRegistro("Teste: ", "5", e);
            }
        });
    };
    struct Case {
        const char* name;
        Raise raise;
        bool ends;
        const char* reason;
    } cases[] = {
        {"business", [] { throw DovException("Cliente já cadastrado !!!"); }, false, ""},
        {"validation", [] { throw EValidationError("CPF inválido"); }, false, ""},
        {"conversion", [] { throw EConvertError("data inválida"); }, false, ""},
        {"bad value", banco(TDatabaseErrorKind::BadValue), false, ""},
        {"constraint", banco(TDatabaseErrorKind::Constraint), false, ""},
        {"conflict", banco(TDatabaseErrorKind::Conflict), false, ""},
        {"other database", banco(TDatabaseErrorKind::Other), false, ""},
        {"wrapped bad value", embrulhada(banco(TDatabaseErrorKind::BadValue)), false, ""},
        {"connection lost", banco(TDatabaseErrorKind::ConnectionLost), true, "(conexão perdida)"},
        {"full disk", banco(TDatabaseErrorKind::IoFailure), true, "(falha de E/S)"},
        {"wrapped connection lost", embrulhada(banco(TDatabaseErrorKind::ConnectionLost)), true,
         "(conexão perdida)"},
        {"logic error", [] { throw std::logic_error("invariante"); }, true, "(falha do programa)"},
        {"out of range", [] { std::vector<int>().at(3); }, true, "(falha do programa)"},
        {"wrapped out of range", embrulhada([] { std::vector<int>().at(3); }), true, "(falha do programa)"},
        {"no memory", [] { throw std::bad_alloc(); }, true, "(falha do programa)"},
        {"not an exception", [] { throw 42; }, true, "(falha do programa)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare(1200);
        Controle.AntesDaLinha = [&](int id, int) {
            if (id >= 1100) {
                c.raise();
            }
        };
        if (!c.ends) {
            TResultadoImportacao resultado = Run();
            EXPECT_EQ(resultado.Recusadas.size(), 101u);
            EXPECT_EQ(Rows("DESTINO"), 1099);
            EXPECT_EQ(Controle.Finalizadas, 1);
            continue;
        }
        try {
            Run();
            ADD_FAILURE() << "the import did not end";
        } catch (const EImportacaoEncerrada& e) {
            EXPECT_EQ(e.Linha, 1100);
            EXPECT_NE(std::string(e.what()).find("Importação encerrada na linha 1100 de 1200 " +
                                                 std::string(c.reason) + ": "),
                      std::string::npos)
                << e.what();
            EXPECT_TRUE(e.Causa);
        }
        EXPECT_EQ(Controle.Tentativas.size(), 1100u);  // no row after it was tried
        EXPECT_TRUE(Progresso.Recusadas.empty());
        EXPECT_EQ(Rows("DESTINO"), 999);  // the open block went back
        EXPECT_EQ(Controle.Finalizadas, 0);
        EXPECT_FALSE(Destino->InTransaction());
        EXPECT_EQ(WaitCursorDepth(), 0);
    }
}

TEST_F(ImportadorTest, StopBeforeRowElevenCommitsTheTenAndRunsThePostSteps) {
    Prepare(50);
    Progresso.PararEm = 11;
    TResultadoImportacao resultado = Run();
    EXPECT_TRUE(resultado.Interrompida);
    EXPECT_EQ(resultado.Processadas, 10);
    EXPECT_EQ(Rows("DESTINO"), 10);
    EXPECT_EQ(Controle.Finalizadas, 1);
}

TEST_F(ImportadorTest, ARowWhoseKeyCollidedRunsOnceMoreBeforeItIsRefused) {
    Prepare(10);
    Second->ExecuteDirect("INSERT INTO DESTINO (ID, NOME) VALUES (105, 'JA EXISTE')");
    // Row 3 collides once, then takes a free key; row 5 collides every time.
    Controle.Chave = [](int id, int tentativa) {
        if (id == 3) {
            return tentativa == 1 ? 105 : 103;
        }
        return id == 5 ? 105 : id;
    };
    TResultadoImportacao resultado = Run();
    EXPECT_EQ(Controle.Tentativas[3], 2);
    EXPECT_EQ(Controle.Tentativas[5], 2);
    EXPECT_EQ(Controle.Tentativas[4], 1);
    ASSERT_EQ(resultado.Recusadas.size(), 1u);
    EXPECT_EQ(resultado.Recusadas[0].Linha, 5);
    EXPECT_EQ(Count(*Second, "SELECT COUNT(*) FROM DESTINO WHERE ID = 103"), 1);
    EXPECT_EQ(Rows("DESTINO_EXTRA"), 9);  // the first attempt's writes went back
    EXPECT_EQ(Rows("DESTINO"), 10);       // nine rows and the one there before
}

TEST_F(ImportadorTest, FailuresOutsideTheRowsPassOn) {
    Prepare(1200);
    Controle.FalharAoIniciar = true;
    EXPECT_THROW(Run(), Exception);
    EXPECT_TRUE(Controle.Tentativas.empty());
    EXPECT_FALSE(Destino->InTransaction());

    Prepare(1200);
    Controle.FalharAoFinalizar = true;
    try {
        Run();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "pós-passo falhou");
    }
    EXPECT_EQ(Rows("DESTINO"), 1200);  // written before the post-steps ran
    EXPECT_EQ(WaitCursorDepth(), 0);
}

TEST_F(ImportadorTest, ALostTransactionInsideARowEndsTheImportAndTheOpenBlockGoesBack) {
    Prepare(1500);
    Controle.AntesDaLinha = [&](int id, int) {
        if (id == 1200) {
            Destino->Rollback();  // the transaction is gone: the row cannot be undone alone
            throw Exception("transação perdida");
        }
    };
    EXPECT_THROW(Run(), EDatabaseError);
    EXPECT_EQ(Rows("DESTINO"), 999);
    EXPECT_EQ(Controle.Finalizadas, 0);
}

TEST_F(ImportadorTest, AnEmptyDataSetRunsTheStepsAndNoRow) {
    Prepare(0);
    TResultadoImportacao resultado = Run();
    EXPECT_EQ(resultado.Total, 0);
    EXPECT_EQ(resultado.Processadas, 0);
    EXPECT_EQ(Controle.Iniciadas, 1);
    EXPECT_EQ(Controle.Finalizadas, 1);
}

// The closing steps run once however the import ends; their own failure
// passes on after a success, while a failed import reports its own.
TEST_F(ImportadorTest, TheClosingStepsRunOnceHoweverTheImportEnds) {
    struct Caso {
        const char* Nome;
        std::function<void()> Prepara;
        const char* Falha;  // what the import raises (nullptr: none)
    };
    const Caso casos[] = {
        {"run to its end", [] {}, nullptr},
        {"rows refused", [] {}, nullptr},
        {"stopped", [this] { Progresso.PararEm = 3; }, nullptr},
        {"a pre-step failed", [] { Controle.FalharAoIniciar = true; }, "pré-passo falhou"},
        {"the import ended at a row",
         [] {
             Controle.AntesDaLinha = [](int id, int) {
                 if (id == 4) {
                     throw EFalhaBanco("conexão caiu", TDatabaseErrorKind::ConnectionLost);
                 }
             };
         },
         "Importação encerrada na linha 4 de 10 (conexão perdida): conexão caiu"},
        {"a post-step failed", [] { Controle.FalharAoFinalizar = true; }, "pós-passo falhou"},
        {"the closing step failed after a success", [] { Controle.FalharAoEncerrar = true; },
         "passo de encerramento falhou"},
        {"the closing step failed after a failure",
         [] {
             Controle.FalharAoEncerrar = true;
             Controle.FalharAoFinalizar = true;
         },
         "pós-passo falhou"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        Prepare(10, std::string(caso.Nome) == "rows refused" ? std::vector<int>{2, 5} : std::vector<int>{});
        caso.Prepara();
        std::string falha;
        try {
            Run();
        } catch (const std::exception& e) {
            falha = e.what();
        }
        EXPECT_EQ(falha, caso.Falha ? caso.Falha : "");
        EXPECT_EQ(Controle.Encerradas, 1);
        EXPECT_FALSE(Destino->InTransaction());
    }
}

// Each closing step puts back a change of its own: one that fails does not
// keep the next from running, and the first failure is the one reported.
TEST_F(ImportadorTest, AClosingStepThatFailsDoesNotKeepTheNextFromRunning) {
    Prepare(3);
    static int dono;
    int seguintes = 0;
    ProcedimentosAoEncerrar.Adiciona(
        TRotinaTeste::ClassInfo()->Nome, [&seguintes](TSourceConnection*, TSQLConnection*) { ++seguintes; }, &dono);
    Controle.FalharAoEncerrar = true;
    std::string falha;
    try {
        Run();
    } catch (const std::exception& e) {
        falha = e.what();
    }
    ProcedimentosAoEncerrar.RemoveDoDriver(&dono);
    EXPECT_EQ(falha, "passo de encerramento falhou");
    EXPECT_EQ(Controle.Encerradas, 1);
    EXPECT_EQ(seguintes, 1);
    EXPECT_EQ(Rows("DESTINO"), 3);
}

TEST_F(ImportadorTest, AnImportOverRowsAnEarlierOneWroteAsksFirstAndNoWritesNothing) {
    Prepare(3);
    Controle.Tabela = "DESTINO";
    // The count comes from the clean-up's own condition: two of the three.
    Controle.Limpeza = {"DELETE FROM DESTINO_EXTRA", "DELETE FROM DESTINO WHERE ID <= 2"};
    Controle.Chave = [](int id, int) { return Controle.Iniciadas > 1 ? id + 100 : id; };
    auto importa = [&](TRespostasOrigem& respostas) {
        TImportador importador(*Rotina, *Destino, &Progresso);
        importador.Perguntas = &respostas;
        return importador.Executa(DataSet);
    };

    // An empty table: nothing to ask.
    TRespostasOrigem primeira;
    TResultadoImportacao resultado = importa(primeira);
    EXPECT_TRUE(primeira.Confirmacoes.empty());
    EXPECT_EQ(resultado.Gravadas, 3);

    // No: nothing runs, not even the pre-steps.
    TRespostasOrigem nao;
    resultado = importa(nao);
    ASSERT_EQ(nao.Confirmacoes.size(), 1u);
    EXPECT_EQ(nao.Confirmacoes[0],
              "O banco de destino já tem 2 registros (DESTINO) de uma importação de Teste.\r\nImportar de novo "
              "grava esses registros outra vez; para substituí-los, use antes \"Limpar registros\".\r\n"
              "Deseja importar mesmo assim ?");
    EXPECT_TRUE(resultado.Cancelada);
    EXPECT_EQ(resultado.Processadas, 0);
    EXPECT_EQ(Controle.Iniciadas, 1);
    EXPECT_EQ(Controle.Finalizadas, 1);
    EXPECT_EQ(Rows("DESTINO"), 3);

    // Yes: the import runs as asked for.
    TRespostasOrigem sim;
    sim.Confirmar = true;
    Second->ExecuteDirect("DELETE FROM DESTINO_EXTRA");
    resultado = importa(sim);
    EXPECT_EQ(sim.Confirmacoes.size(), 1u);
    EXPECT_FALSE(resultado.Cancelada);
    EXPECT_EQ(Controle.Iniciadas, 2);
    EXPECT_EQ(resultado.Gravadas, 3);
    EXPECT_EQ(Rows("DESTINO"), 6);
}
