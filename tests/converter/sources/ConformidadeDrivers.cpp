// The cases of the driver conformance suite (see ConformidadeDrivers.h).
#include "tests/converter/sources/ConformidadeDrivers.h"

#include "converter/engine/UImportCheque.h"
#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportGrupos.h"
#include "converter/engine/UImportNotasEntrada.h"
#include "converter/engine/UImportPagar.h"
#include "converter/engine/UImportPedidos.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/engine/UImportUsuarios.h"
#include "converter/engine/UImportador.h"
#include "converter/engine/URotinaImportacao.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SourceJet.h"
#include "platform/SourceText.h"
#include "platform/SqlExpr.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

namespace Conformidade {

// Puts each migration driver through the same cases, with what is particular to a driver supplied
// by its TContextoDriver. TAmbiente makes a fresh target, has the context prepare the source and
// starts the driver; Roda then runs one import, and the outcome is read back over a second
// connection and compared with what the context declares. The running driver is reached through
// the global DriverAtual, so one environment must be gone before the next is made. Helpers for
// drivers whose rows live in their queries are defined here too. This default seed serves contexts
// that don't override it.
std::string TContextoDriver::SementeDestino() const { return CidadesPadrao(); }

std::string CidadesPadrao() {
    return "INSERT INTO TGerCidade (IdCidade, Nome, Tipo, CEP, CodigoIBGE, DDD, IssQn, UF, IdPais) "
           "VALUES (4001, 'SINOP', 'M', '78550000', 5107909, '66', 0, 'MT', 1058);\n"
           "INSERT INTO TGerCidade (IdCidade, Nome, Tipo, CEP, CodigoIBGE, DDD, IssQn, UF, IdPais) "
           "VALUES (4002, 'ALTA FLORESTA', 'M', '78580000', 5100250, '66', 0, 'MT', 1058);\n"
           "INSERT INTO TGerCidade (IdCidade, Nome, Tipo, CEP, CodigoIBGE, DDD, IssQn, UF, IdPais) "
           "VALUES (4003, 'SORRISO', 'M', '78890000', 5107925, '66', 0, 'MT', 1058);\n";
}

// An empty user leaves the column out of the inserts, so the table's own default applies instead
// of an empty text. Otherwise the name is placed between quotes as it stands and must hold no
// apostrophe. The group is written first because the sub-group refers to its id 1.
std::string GrupoGeral(const std::string& usuario) {
    if (usuario.empty()) {
        return "INSERT INTO TEstGrupo (IdGrupo, Descricao, IdTipo, Tipo) VALUES (1, 'GERAL', 1, 'REV');\n"
               "INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (1, 1, 'GERAL');\n";
    }
    return "INSERT INTO TEstGrupo (IdGrupo, Descricao, IdTipo, Tipo, Usuario) VALUES (1, 'GERAL', 1, 'REV', '" +
           usuario + "');\nINSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao, Usuario) VALUES (1, 1, 'GERAL', '" +
           usuario + "');\n";
}

std::string NomeDoContexto(const ::testing::TestParamInfo<const TContextoDriver*>& info) {
    return info.param->Nome();
}

namespace {

// Runs the routine it wraps, then refuses the row: whatever the row wrote
// must go with it.
class TRotinaRecusaDepois : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TRotinaRecusaDepois)
public:
    using TRotinaImportacao::TRotinaImportacao;
    // Not owned, and must be set before the importer starts, since each call is forwarded without
    // a null check.
    TRotinaImportacao* Interna = nullptr;
    void Iniciar() override { Interna->Iniciar(); }
    void ImportarRegistro(TMemDataSet& dataSet) override {
        Interna->ImportarRegistro(dataSet);
        // Thrown once the wrapped routine has made its writes, so the importer has something to
        // undo when it counts the row as refused.
        throw DovException("recusada depois de gravar");
    }
};

// The target's own tables (no system table, no view), by name.
std::vector<std::string> TabelasDoDestino(TSQLConnection& conexao) {
    // Firebird pads catalogue names with blanks, and TRIM removes them so that the names can serve
    // as map keys. A view has its definition in RDB$VIEW_BLR, so null there marks a table.
    TSQLQuery tabelas(&conexao);
    tabelas.SQL().SetText(
        "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
        "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1");
    tabelas.Open();
    std::vector<std::string> nomes;
    for (tabelas.First(); !tabelas.Eof(); tabelas.Next()) {
        nomes.push_back(tabelas.Fields(0).AsString());
    }
    return nomes;
}

template <class TRotina>
bool EDaClasse(TRotinaImportacao& rotina) {
    // The cast also succeeds for a subclass, so a driver's own variant of a routine is recognised
    // without an entry of its own.
    return dynamic_cast<TRotina*>(&rotina) != nullptr;
}

// The table a routine writes one row to for each row it writes (its
// subclasses' too): what the written count is checked against.
std::string TabelaDaLinha(TRotinaImportacao& rotina) {
    // A class can't be stored in an array, so each row keeps a pointer to the EDaClasse instance
    // that tests for it.
    struct TTabelaDaRotina {
        bool (*E)(TRotinaImportacao&);
        const char* Tabela;
    };
    // The first match wins, so a class derived from another one listed here would have to come
    // before it. Names are in capitals because Firebird stores unquoted names that way, and they
    // are looked up in maps filled from its catalogue.
    static const TTabelaDaRotina tabelas[] = {
        {&EDaClasse<TImportClientes>, "TGERPESSOA"},
        {&EDaClasse<TImportFornecedores>, "TPAGFORNECEDOR"},
        {&EDaClasse<TImportProdutoFornecedor>, "TESTPRODUTOFORNECEDOR"},
        {&EDaClasse<TImportGrupos>, "TESTGRUPO"},
        {&EDaClasse<TImportSubGrupos>, "TESTSUBGRUPO"},
        {&EDaClasse<TImportMarcas>, "TESTMARCA"},
        {&EDaClasse<TImportClasses>, "TESTCLASSE"},
        {&EDaClasse<TImportUsuarios>, "TGERUSUARIO"},
        {&EDaClasse<TImportProdutos>, "TESTPRODUTO"},
        {&EDaClasse<TImportComposicaoProdutos>, "TESTPRODUTOCOMPOSICAO"},
        {&EDaClasse<TImportPagar>, "TPAGDOCUMENTO"},
        {&EDaClasse<TImportReceber>, "TRECDOCUMENTO"},
        {&EDaClasse<TImportCheque>, "TRECCHEQUE"},
        {&EDaClasse<TImportComissionado>, "TVDACOMISSIONADO"},
        {&EDaClasse<TImportObjetos>, "TORDEMOBJETO"},
        {&EDaClasse<TImportOrdemServico>, "TORDEMSERVICO"},
        {&EDaClasse<TImportPedidoVenda>, "TVDAPEDIDO"},
        // One item of its product's invoice per row.
        {&EDaClasse<TImportNotasEntrada>, "TNFNPRODUTO"},
    };
    for (const TTabelaDaRotina& tabela : tabelas) {
        if (tabela.E(rotina)) {
            return tabela.Tabela;
        }
    }
    // A routine of an unlisted kind stops the test here, so a new kind needs its table added
    // above.
    throw Exception("A suíte não conhece a tabela da rotina " + std::string(rotina.ClassName()));
}

// A started driver over its fixture, on a fresh target with the services
// the program's start-up makes.
class TAmbiente {
public:
    // The target and the services exist before the body runs, as they are members. The source has
    // to be prepared before Ativa, which starts the driver and makes it open that source.
    // Respostas is the object FRespostas owns, so what the context writes into it is what the
    // driver is answered with.
    explicit TAmbiente(const TContextoDriver& contexto)
        : FRespostas(contexto.CriaRespostas()),
          Respostas(*FRespostas),
          FContexto(contexto),
          FDestino(contexto.SementeDestino()) {
        contexto.PreparaOrigem(FPasta.Path().string(), Respostas);
        FDrivers.Registra(contexto.Nome(), contexto.Classe());
        FDrivers.Ativa(FDrivers.GetClasse(0), &Respostas);
        FLeitura = FDestino.OpenSecondConnection();
    }
    // Runs while the members are still alive: the imports are closed first, then the drivers go,
    // then the target, and the temporary folder with the source files goes after them.
    ~TAmbiente() {
        for (auto& implementacao : Driver().Implementacoes) {
            implementacao->Fecha();
        }
    }

    TDriver& Driver() const { return *DriverAtual; }
    // The folder the source fixture was made in.
    std::string Pasta() const { return FPasta.Path().string(); }
    // A connection of its own on the target, reading what was committed.
    TSQLConnection& Conexao() { return *FLeitura; }

    // An exact match on the name; an import the driver doesn't offer ends the test with an
    // exception rather than a null.
    TImplementacao& Implementacao(const std::string& nome) {
        for (auto& implementacao : Driver().Implementacoes) {
            if (implementacao->Nome == nome) {
                return *implementacao;
            }
        }
        throw Exception("O driver não oferece \"" + nome + "\"");
    }

    // Rows of every table of the target, as committed.
    std::map<std::string, int> Contagens() {
        // Counts through the second connection, so rows the importer wrote but didn't commit are
        // not included. The quotes make Firebird take the name exactly as the catalogue gave it.
        std::map<std::string, int> contagens;
        for (const std::string& nome : TabelasDoDestino(*FLeitura)) {
            TSQLQuery conta(FLeitura.get());
            conta.SQL().SetText("SELECT COUNT(*) FROM \"" + nome + "\"");
            conta.Open();
            contagens[nome] = conta.Fields(0).AsInteger();
        }
        return contagens;
    }

    // The rows each query of the target gives, every cell as its text.
    std::vector<std::vector<std::vector<std::string>>> Le(const std::vector<TConteudoEsperado>& conteudo) {
        std::vector<std::vector<std::vector<std::string>>> lidos;
        for (const TConteudoEsperado& esperado : conteudo) {
            lidos.push_back(EngineTest::Linhas(*FLeitura, esperado.SQL));
        }
        return lidos;
    }

    // The routine's "Limpar registros" on the target.
    void Limpa(TImplementacao& implementacao) {
        // A new routine is created just for the clean-up; the importer has no part in it.
        std::unique_ptr<TRotinaImportacao> rotina = implementacao.ClasseRotina->Cria(
            implementacao.GetConexao(), implementacao.ClasseLeitor, &FDestino.Connection());
        rotina->Limpar();
    }

    struct TExecucao {
        int Lidas = 0;
        // The table the routine writes each row to.
        std::string Tabela;
        TResultadoImportacao Resultado;
    };
    // Opens the import and runs it; with recusaDepois every row is refused
    // after its writes.
    TExecucao Roda(TImplementacao& implementacao, bool recusaDepois = false) {
        // The import is opened first and its row count noted, to be compared later with what the
        // importer says it processed. The routine gets the driver's source connection and the
        // target's main connection, the same one the importer works on.
        TExecucao execucao;
        TMemDataSet& dados = implementacao.Abre();
        execucao.Lidas = dados.RecordCount();
        std::unique_ptr<TRotinaImportacao> rotina = implementacao.ClasseRotina->Cria(
            implementacao.GetConexao(), implementacao.ClasseLeitor, &FDestino.Connection());
        // Asked of the real routine, before any wrapping: TRotinaRecusaDepois is in no row of the
        // table and would raise the exception.
        execucao.Tabela = TabelaDaLinha(*rotina);
        if (!recusaDepois) {
            TImportador importador(*rotina, FDestino.Connection());
            importador.ArquivoLog = FPasta.File("importacao.log");
            execucao.Resultado = importador.Executa(dados);
            return execucao;
        }
        // The wrapper stands in for the routine in the importer, and both write through the same
        // target connection, so undoing a refused row takes in what the inner routine wrote.
        TRotinaRecusaDepois recusa(implementacao.GetConexao(), implementacao.ClasseLeitor, &FDestino.Connection());
        recusa.Interna = rotina.get();
        TImportador importador(recusa, FDestino.Connection());
        importador.ArquivoLog = FPasta.File("importacao.log");
        execucao.Resultado = importador.Executa(dados);
        // The wrapper forwards Iniciar and ImportarRegistro but not Finalizar, so the inner
        // routine is finished by hand.
        rotina->Finalizar();
        return execucao;
    }

private:
    // Declared before Respostas, which is bound to it: members are initialised in order of
    // declaration, and the reverse would dereference a pointer not yet set.
    std::unique_ptr<TRespostasOrigem> FRespostas;

public:
    TRespostasOrigem& Respostas;

private:
    const TContextoDriver& FContexto;
    TestSupport::TempDir FPasta;
    TestSupport::TargetDatabase FDestino;
    TestSupport::StartupServices FServicos;
    TDrivers FDrivers;
    std::unique_ptr<TSQLConnection> FLeitura;
};

// Every row read was run and counted once, as written, passed over or
// refused; none is passed over unless the import does so by design.
void ConfereContas(const TContextoDriver& contexto, const std::string& nome, const TAmbiente::TExecucao& execucao) {
    // With 4 rows read, 3 written and 1 refused, the sum is 3 + 0 + 1 = 4. A row counted twice or
    // lost breaks it. Skipped rows are accepted just where the context says the import skips by
    // design.
    const TResultadoImportacao& r = execucao.Resultado;
    EXPECT_EQ(r.Processadas, execucao.Lidas) << nome;
    EXPECT_FALSE(r.Interrompida) << nome;
    EXPECT_EQ(r.Gravadas + r.Puladas + int(r.Recusadas.size()), r.Processadas) << nome;
    if (!contexto.PulaLinhasSemRecusar(nome)) {
        EXPECT_EQ(r.Puladas, 0) << nome;
    }
}

// The rows the import reports written are the rows its table gained.
void ConfereGravadas(const TContextoDriver& contexto, const std::string& nome, const TAmbiente::TExecucao& execucao,
                     std::map<std::string, int>& antes, std::map<std::string, int>& depois) {
    const std::string& tabela = execucao.Tabela;
    // Needed before the subtraction, because operator[] on the map would add a missing table with
    // 0 and hide the mistake. ASSERT leaves this function alone; the calling test goes on.
    ASSERT_TRUE(depois.count(tabela)) << nome << ": the target has no table " << tabela;
    // Some imports don't write one row of the table per source row, and the context says which;
    // the comparison means nothing for them.
    if (contexto.TabelaDaLinhaDifere(nome)) {
        return;
    }
    EXPECT_EQ(depois[tabela] - antes[tabela], execucao.Resultado.Gravadas)
        << nome << ": rows " << tabela << " gained against rows reported written";
}

std::string Lista(const std::vector<TLinhaRecusada>& recusadas) {
    std::string texto;
    for (const auto& linha : recusadas) {
        texto += "  " + std::to_string(linha.Linha) + ": " + linha.Mensagem + "\n";
    }
    return texto;
}

}  // namespace

TEST_P(ConformidadeDriver, OffersItsImportsInButtonOrder) {
    const TContextoDriver& contexto = *GetParam();
    TAmbiente ambiente(contexto);
    std::vector<std::string> nomes;
    for (const auto& implementacao : ambiente.Driver().Implementacoes) {
        nomes.push_back(implementacao->Nome);
    }
    std::vector<std::string> esperados;
    for (const auto& importacao : contexto.Importacoes()) {
        esperados.push_back(importacao.Nome);
    }
    // Compares the lists as sequences, so a missing, extra or misplaced import fails alike.
    EXPECT_EQ(nomes, esperados);
    // A TPeculiaridade counts as true when the context declares the exception, and Motivo then
    // explains it in the failure message.
    if (TPeculiaridade naoPergunta = contexto.NaoPergunta()) {
        EXPECT_EQ(ambiente.Respostas.Perguntas, 0) << naoPergunta.Motivo;
    } else {
        EXPECT_GT(ambiente.Respostas.Perguntas, 0) << "the driver opened its source without asking for it";
    }
}

TEST_P(ConformidadeDriver, WithoutAnAnswerTheStartFailsInAnOrderlyWay) {
    const TContextoDriver& contexto = *GetParam();
    if (TPeculiaridade naoPergunta = contexto.NaoPergunta()) {
        GTEST_SKIP() << naoPergunta.Motivo;
    }
    // Built by hand rather than with TAmbiente, whose constructor prepares the source and expects
    // the start to succeed.
    TestSupport::TargetDatabase destino(contexto.SementeDestino());
    TestSupport::StartupServices servicos;
    TRespostasOrigem nenhuma;
    TDrivers drivers;
    drivers.Registra(contexto.Nome(), contexto.Classe());
    // Two endings are accepted: a start that fails with EDriverInitializationError or, if the
    // context says so, a quiet start that offers no imports.
    if (TPeculiaridade quieto = contexto.SemRespostaNaoImporta()) {
        EXPECT_NO_THROW(drivers.Ativa(drivers.GetClasse(0), &nenhuma)) << quieto.Motivo;
        ASSERT_NE(DriverAtual, nullptr);
        EXPECT_TRUE(DriverAtual->Implementacoes.empty()) << quieto.Motivo;
    } else {
        EXPECT_THROW(drivers.Ativa(drivers.GetClasse(0), &nenhuma), EDriverInitializationError);
    }
    // Shows that the driver got as far as asking; a failure for some earlier reason would leave
    // this at 0.
    EXPECT_GT(nenhuma.Perguntas, 0);
}

TEST_P(ConformidadeDriver, EveryImportOpensRunsAndWritesWhatItDeclares) {
    const TContextoDriver& contexto = *GetParam();
    TAmbiente ambiente(contexto);
    for (const TImportacaoEsperada& esperada : contexto.Importacoes()) {
        SCOPED_TRACE(esperada.Nome);
        // Taken anew for each import, because they all run on the same target and the gains must
        // be those of this one alone.
        std::map<std::string, int> antes = ambiente.Contagens();
        TAmbiente::TExecucao execucao = ambiente.Roda(ambiente.Implementacao(esperada.Nome));
        std::map<std::string, int> depois = ambiente.Contagens();
        const TResultadoImportacao& r = execucao.Resultado;
        EXPECT_EQ(execucao.Lidas, esperada.Lidas);
        ConfereContas(contexto, esperada.Nome, execucao);
        EXPECT_EQ(r.Gravadas, esperada.Gravadas) << Lista(r.Recusadas);
        ConfereGravadas(contexto, esperada.Nome, execucao, antes, depois);
        // Fatal on purpose: the loop below indexes both lists by the same position.
        ASSERT_EQ(r.Recusadas.size(), esperada.Recusadas.size()) << Lista(r.Recusadas);
        for (size_t i = 0; i < r.Recusadas.size(); ++i) {
            // rfind with position 0 can match just at the start, so this tests for a prefix.
            EXPECT_EQ(r.Recusadas[i].Mensagem.rfind(esperada.Recusadas[i], 0), 0u) << r.Recusadas[i].Mensagem;
            EXPECT_EQ(r.Recusadas[i].Rotina, esperada.Nome);
        }
        // Each written row wrote what the driver declares, and nothing else
        // changed: a refused row left nothing of itself.
        std::map<std::string, int> acrescimos;
        for (const auto& [tabela, linhas] : esperada.Tabelas) {
            acrescimos[tabela] = linhas;
        }
        for (const auto& [tabela, linhas] : depois) {
            // A table the context doesn't declare is expected to gain 0. For the groups sample
            // that means 3 more rows in TESTGRUPO and no change in any other table.
            int acrescimo = acrescimos.count(tabela) ? acrescimos[tabela] : 0;
            EXPECT_EQ(linhas - antes[tabela], acrescimo) << tabela;
        }
        // What was written, column by column.
        std::vector<std::vector<std::vector<std::string>>> lidos = ambiente.Le(esperada.Conteudo);
        for (size_t i = 0; i < esperada.Conteudo.size(); ++i) {
            EXPECT_EQ(lidos[i], esperada.Conteudo[i].Linhas) << esperada.Conteudo[i].SQL;
        }
    }
}

TEST_P(ConformidadeDriver, ACleanUpThenASecondImportGivesTheSameTarget) {
    const TContextoDriver& contexto = *GetParam();
    bool declarado = false;
    for (const TImportacaoEsperada& esperada : contexto.Importacoes()) {
        declarado = declarado || !esperada.Conteudo.empty();
    }
    if (!declarado) {
        GTEST_SKIP() << "the driver declares no target content";
    }
    TAmbiente ambiente(contexto);
    for (const TImportacaoEsperada& esperada : contexto.Importacoes()) {
        SCOPED_TRACE(esperada.Nome);
        TImplementacao& implementacao = ambiente.Implementacao(esperada.Nome);
        // What the earlier imports wrote (a product's opening stock under
        // the orders' movements) is not this clean-up's.
        std::map<std::string, int> antes = ambiente.Contagens();
        // Run even when no content is declared, since later imports may need its rows.
        ambiente.Roda(implementacao);
        if (esperada.Conteudo.empty()) {
            continue;
        }
        auto primeira = ambiente.Le(esperada.Conteudo);
        ambiente.Limpa(implementacao);
        std::map<std::string, int> limpas = ambiente.Contagens();
        for (const auto& [tabela, linhas] : esperada.Tabelas) {
            if (contexto.LimpezaMantem(esperada.Nome, tabela)) {
                continue;
            }
            // The table normally goes back to its count before this import, keeping earlier
            // imports' rows. Where the clean-up empties it altogether, the context says so and 0
            // is expected; tables the clean-up leaves alone were passed over above.
            const int restam = contexto.LimpezaEsvazia(esperada.Nome, tabela) ? 0 : antes[tabela];
            EXPECT_EQ(limpas[tabela], restam) << tabela << " after the clean-up";
        }
        TAmbiente::TExecucao segunda = ambiente.Roda(implementacao);
        // Rows left by an incomplete clean-up would show here, as repeated ids get refused and
        // lower the count.
        EXPECT_EQ(segunda.Resultado.Gravadas, esperada.Gravadas) << Lista(segunda.Resultado.Recusadas);
        // Ids given by the import must come out the same too: in the groups sample LIMPEZA has to
        // get 3 again. This second result stays in place for the imports that follow.
        EXPECT_EQ(ambiente.Le(esperada.Conteudo), primeira);
    }
}

namespace {

// Every row of every table of the target, each as its cells' texts, sorted;
// columns of date and time (written from the clock) left out.
std::map<std::string, std::vector<std::string>> Destino(TSQLConnection& conexao) {
    std::map<std::string, std::vector<std::string>> destino;
    for (const std::string& nome : TabelasDoDestino(conexao)) {
        TSQLQuery linhas(&conexao);
        linhas.SQL().SetText("SELECT * FROM \"" + nome + "\"");
        linhas.Open();
        std::vector<std::string>& texto = destino[nome];
        for (linhas.First(); !linhas.Eof(); linhas.Next()) {
            std::string linha;
            for (int i = 0; i < linhas.FieldCount(); ++i) {
                TField& campo = linhas.Fields(i);
                // These values depend on the moment of the run, so two equal imports would differ
                // in them.
                if (campo.DataType() == TFieldType::ftDateTime || campo.DataType() == TFieldType::ftTime) {
                    continue;
                }
                // The column's name goes into the text so that a difference can be read from the
                // failure message, and a null is kept apart from an empty text.
                linha += linhas.DataSet().FieldDefs()[size_t(i)].Name + "=" +
                         (campo.IsNull() ? std::string("<null>") : campo.AsString()) + "|";
            }
            texto.push_back(std::move(linha));
        }
        // The query has no ORDER BY, so the database may give the rows in any order; sorting makes
        // two targets comparable.
        std::sort(texto.begin(), texto.end());
    }
    return destino;
}

// Every import of the driver in button order on a fresh target; the target
// it leaves.
std::map<std::string, std::vector<std::string>> ImportaTudo(const TContextoDriver& contexto) {
    // The environment is gone when this returns, so a second call starts from a new target and a
    // newly prepared source.
    TAmbiente ambiente(contexto);
    for (const TImportacaoEsperada& esperada : contexto.Importacoes()) {
        ambiente.Roda(ambiente.Implementacao(esperada.Nome));
    }
    return Destino(ambiente.Conexao());
}

}  // namespace

// What an import answers from its own notes instead of asking the target
// (nothing stored under a key above the highest it read, no product holding
// a barcode among none it read or wrote) leaves the target row for row,
// value for value, as asking does.
TEST_P(ConformidadeDriver, AnsweringFromTheImportsNotesLeavesTheSameTarget) {
    const TContextoDriver& contexto = *GetParam();
    std::map<std::string, std::vector<std::string>> comNotas = ImportaTudo(contexto);
    // This switch outlives the test, so it is put back on both ways out. Left off, it would change
    // how the later tests in the same run work.
    DovKeys::AnswerFromNotes(false);
    std::map<std::string, std::vector<std::string>> semNotas;
    try {
        semNotas = ImportaTudo(contexto);
    } catch (...) {
        DovKeys::AnswerFromNotes(true);
        throw;
    }
    // Restored ahead of the ASSERT below, which would return from the test at once.
    DovKeys::AnswerFromNotes(true);
    // The loop goes through one map only; equal sizes make sure that the other has no extra table.
    ASSERT_EQ(comNotas.size(), semNotas.size());
    for (const auto& [tabela, linhas] : semNotas) {
        EXPECT_EQ(comNotas[tabela], linhas) << tabela;
    }
}

TEST_P(ConformidadeDriver, ARowRefusedAfterItsWritesLeavesNothing) {
    const TContextoDriver& contexto = *GetParam();
    TAmbiente ambiente(contexto);
    for (const TImportacaoEsperada& esperada : contexto.Importacoes()) {
        SCOPED_TRACE(esperada.Nome);
        std::map<std::string, int> antes = ambiente.Contagens();
        // No row is kept, so each import here runs on a target that lacks what the imports before
        // it would normally have supplied.
        TAmbiente::TExecucao execucao = ambiente.Roda(ambiente.Implementacao(esperada.Nome), true);
        EXPECT_EQ(execucao.Resultado.Gravadas, 0);
        ConfereContas(contexto, esperada.Nome, execucao);
        std::map<std::string, int> depois = ambiente.Contagens();
        for (const auto& [tabela, linhas] : depois) {
            // A step that runs before the rows may write to some tables, and refusing the rows
            // doesn't undo that. The context names those tables.
            if (!contexto.PassoAntesGrava(esperada.Nome, tabela)) {
                EXPECT_EQ(linhas, antes[tabela]) << tabela;
            }
        }
        EXPECT_EQ(depois.size(), antes.size());
    }
}

TEST_P(ConformidadeDriver, ASecondRunOverTheSameSourceWritesNothingAgain) {
    const TContextoDriver& contexto = *GetParam();
    TAmbiente ambiente(contexto);
    for (const TImportacaoEsperada& esperada : contexto.Importacoes()) {
        SCOPED_TRACE(esperada.Nome);
        ambiente.Roda(ambiente.Implementacao(esperada.Nome));
        // Some imports can't start again over their own result; for these the exception is the
        // expected outcome and there are no counts to check.
        if (TPeculiaridade falha = contexto.ReimportacaoFalhaAoIniciar(esperada.Nome)) {
            EXPECT_THROW(ambiente.Roda(ambiente.Implementacao(esperada.Nome)), std::exception) << falha.Motivo;
            continue;
        }
        TAmbiente::TExecucao segunda = ambiente.Roda(ambiente.Implementacao(esperada.Nome));
        ConfereContas(contexto, esperada.Nome, segunda);
        if (TPeculiaridade denovo = contexto.ReimportacaoGravaDeNovo(esperada.Nome)) {
            // Just an upper limit, since part of the rows may be refused the second time: a
            // repeated group id is, while a row with id 0 is written again.
            EXPECT_LE(segunda.Resultado.Gravadas, esperada.Gravadas) << denovo.Motivo;
        } else {
            EXPECT_EQ(segunda.Resultado.Gravadas, 0) << Lista(segunda.Resultado.Recusadas);
        }
    }
}

namespace {

// The source's connections: the driver's and those of its imports, each once.
std::vector<TSourceConnection*> ConexoesDeOrigem(TDriver& driver) {
    std::vector<TSourceConnection*> conexoes;
    auto acrescenta = [&](TSourceConnection* conexao) {
        // Imports may share the driver's connection, and a driver may have none of its own, so
        // nulls and repeats are dropped. Without that the write would be tried twice on one
        // connection.
        if (conexao != nullptr && std::find(conexoes.begin(), conexoes.end(), conexao) == conexoes.end()) {
            conexoes.push_back(conexao);
        }
    };
    acrescenta(driver.Conexao);
    for (const auto& implementacao : driver.Implementacoes) {
        acrescenta(implementacao->GetConexao());
    }
    return conexoes;
}

// Files of desktop databases and text exports are read into a private
// staged copy: a write there never reaches them.
bool EmCopia(const TSourceConnection& conexao) {
    return SourceJet::IsJet(conexao.Settings()) || SourceText::FolderOf(conexao.Settings()).has_value();
}

// Every file under the folder with its bytes.
std::map<std::string, std::string> Arquivos(const std::string& pasta) {
    // Comparing two of these maps shows a file added, removed or changed in content.
    std::map<std::string, std::string> arquivos;
    for (const auto& entrada : std::filesystem::recursive_directory_iterator(pasta)) {
        if (entrada.is_regular_file()) {
            arquivos[entrada.path().string()] = EngineTest::ReadFile(entrada.path().string());
        }
    }
    return arquivos;
}

// The table named here is also the one in the DROP statements of the test below, so a new name has
// to go into all of them.
constexpr const char* kEscrita = "CREATE TABLE VEREDOR_ESCRITA (N INTEGER)";
constexpr const char* kLeituraDaEscrita = "SELECT N FROM VEREDOR_ESCRITA";

}  // namespace

// The source of a migration is only read: a write through any of the
// driver's connections is refused and leaves nothing behind, unless the
// driver writes there itself.
TEST_P(ConformidadeDriver, TheSourceRefusesAWrite) {
    const TContextoDriver& contexto = *GetParam();
    TAmbiente ambiente(contexto);
    std::vector<TSourceConnection*> conexoes = ConexoesDeOrigem(ambiente.Driver());
    if (conexoes.empty()) {
        GTEST_SKIP() << "the driver opens no connection to its source";
    }
    for (TSourceConnection* conexao : conexoes) {
        if (TPeculiaridade escreve = contexto.EscreveNaOrigem()) {
            // The driver writes to its source by design, so the write must work, and the table is
            // dropped again at once.
            EXPECT_TRUE(conexao->Settings().WritableTransactions) << escreve.Motivo;
            EXPECT_NO_THROW(conexao->Execute(kEscrita)) << escreve.Motivo;
            EXPECT_NO_THROW(conexao->Execute("DROP TABLE VEREDOR_ESCRITA")) << escreve.Motivo;
            continue;
        }
        EXPECT_FALSE(conexao->Settings().WritableTransactions);
        if (EmCopia(*conexao)) {
            // The statement may succeed or fail on the staged copy; either is accepted, as long as
            // the files in the source folder keep the same bytes.
            std::map<std::string, std::string> antes = Arquivos(ambiente.Pasta());
            try {
                conexao->Execute(kEscrita);
            } catch (const ESourceDatabaseError&) {
            }
            EXPECT_EQ(Arquivos(ambiente.Pasta()), antes);
            continue;
        }
        // The outcome is kept in a flag so that the table can still be dropped at the end if the
        // write went through.
        bool escreveu = false;
        try {
            conexao->Execute(kEscrita);
            escreveu = true;
        } catch (const ESourceDatabaseError&) {
        }
        EXPECT_FALSE(escreveu) << "the write was accepted";
        TMemDataSet dados;
        // Looks for the table even when the write was refused, which catches an error raised after
        // the table had already been made.
        EXPECT_THROW(conexao->Open(kLeituraDaEscrita, dados), ESourceDatabaseError) << "the write was kept";
        if (escreveu) {
            // The source may be a server's database other runs share.
            conexao->Execute("DROP TABLE VEREDOR_ESCRITA");
        }
    }
}

std::string Linhas(const std::vector<std::pair<std::string, std::string>>& colunas,
                   const std::vector<std::vector<std::string>>& linhas) {
    // Each cell is an SQL literal, quotes included, and each row needs a cell for every column. A
    // column ID of type INTEGER with the cell 1 gives SELECT CAST(1 AS INTEGER) AS ID FROM
    // RDB$DATABASE. UNION ALL keeps repeated rows, and no rows at all give an empty text. The
    // result depends on the arguments alone, so constants can be built with it during static
    // initialisation.
    std::string sql;
    for (const auto& linha : linhas) {
        if (!sql.empty()) {
            sql += " UNION ALL ";
        }
        sql += "SELECT ";
        for (size_t i = 0; i < colunas.size(); ++i) {
            // The casts give each branch of the union the same types and widths; bare literals
            // would take theirs from their own length.
            sql += (i ? ", CAST(" : "CAST(") + linha[i] + " AS " + colunas[i].second + ") AS " + colunas[i].first;
        }
        sql += " FROM RDB$DATABASE";
    }
    return sql;
}

std::string CriaOrigemVazia(const std::string& pasta) {
    const std::string arquivo = pasta + "/ORIGEM.FDB";
    TSQLConnection conexao;
    conexao.Params().SetValue("DataBase", arquivo);
    conexao.Params().SetValue("User_Name", "SYSDBA");
    conexao.Params().SetValue("ForcedWrites", "False");
    conexao.CreateDatabase("UTF8");
    // Closed here so that the file is free when the driver opens it through a connection of its
    // own.
    conexao.Close();
    return arquivo;
}

TDriverDeLinhas::TDriverDeLinhas() = default;

// The imports go first, while the connection they use still exists. Conexao just points at what
// FConexao owns, so it is cleared before FConexao is destroyed and the base class destructor runs.
TDriverDeLinhas::~TDriverDeLinhas() {
    Implementacoes.clear();
    Conexao = nullptr;
}

// Asks for the file, opens the connection and only then lets the derived driver add its imports,
// so that they find Conexao already set.
void TDriverDeLinhas::Inicializar() {
    std::string arquivo;
    AbreBancoOrigem("", "Firebird database|*.FDB", arquivo);
    TSourceSettings settings;
    settings.Protocol = "firebird-2.5";
    settings.Database = arquivo;
    settings.User = "SYSDBA";
    FConexao = std::make_unique<TSourceConnection>(settings);
    Conexao = FConexao.get();
    AdicionaImportacoes();
}

// At "Conectar" the driver's own source passes the check that refuses a
// wrong one: it is reached and the first table its imports read is there
// (no driver's query gives a name that is not its table).
TEST_P(ConformidadeDriver, ItsOwnSourcePassesTheCheckAtConectar) {
    const TContextoDriver& contexto = *GetParam();
    TestSupport::TargetDatabase destino(contexto.SementeDestino());
    TestSupport::StartupServices servicos;
    TestSupport::TempDir pasta;
    std::unique_ptr<TRespostasOrigem> respostas = contexto.CriaRespostas();
    contexto.PreparaOrigem(pasta.Path().string(), *respostas);
    TDrivers drivers;
    drivers.Registra(contexto.Nome(), contexto.Classe());
    try {
        // Conecta is used here in place of Ativa, because the check of the source belongs to it.
        // An exception is turned into a failure carrying its message.
        drivers.Conecta(0, respostas.get());
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
    TSourceConnection* conexao = nullptr;
    std::string tabela;
    // False means there is nothing to check for this driver, and the test then asks no more than
    // that Conecta succeeded.
    if (DriverAtual->OrigemAVerificar(conexao, tabela)) {
        EXPECT_FALSE(tabela.empty()) << "no import's query names the table it reads";
        EXPECT_TRUE(conexao->Connected());
    }
    // There is no TAmbiente here to do it, so the imports are closed by hand before the local
    // objects and the source folder go.
    for (auto& implementacao : DriverAtual->Implementacoes) {
        implementacao->Fecha();
    }
}

}  // namespace Conformidade
