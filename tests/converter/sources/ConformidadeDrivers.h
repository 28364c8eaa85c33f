#pragma once
// The driver conformance suite: cases every source driver must pass, run on
// the import runner (no window) over the driver's own source fixture into a
// fresh target. Each driver's test gives its context and instantiates the
// suite with it:
//
//     INSTANTIATE_TEST_SUITE_P(Solution, ConformidadeDriver, ::testing::Values(&Contexto),
//                              Conformidade::NomeDoContexto);
//
// A driver's quirks are named predicates with a one-line reason; the shared
// cases consult them. A grep of their overrides is the quirk list of all
// drivers.

#include "converter/engine/UDriver.h"
#include "converter/engine/UPerguntasOrigem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Conformidade {

// Whether a quirk applies, and why.
struct TPeculiaridade {
    bool Tem = false;
    const char* Motivo = "";
    explicit operator bool() const { return Tem; }
};

// Rows an import leaves in the target, as a query of the target reads
// them: each cell as its text ("" for NULL), rows in the query's order. The
// query leaves out what differs from run to run, above all keys drawn from
// generators that the routine's clean-up does not reset.
struct TConteudoEsperado {
    std::string SQL;
    std::vector<std::vector<std::string>> Linhas;
};

// What one import of the driver does with the driver's fixture on a fresh
// target.
struct TImportacaoEsperada {
    std::string Nome;  // the implementation's name ("Clientes")
    int Lidas = 0;     // rows the source query gives
    int Gravadas = 0;  // rows written (rows passed over on purpose are counted apart)
    // The start of each refused row's text, in row order.
    std::vector<std::string> Recusadas;
    // Rows the import adds to each target table it writes; every other
    // table is left as it was.
    std::vector<std::pair<std::string, int>> Tabelas;
    // What the written rows hold, column by column (checked after the
    // import, and again after the routine's clean-up and a second import,
    // which must give the same target); none: not checked.
    std::vector<TConteudoEsperado> Conteudo = {};
};

class TContextoDriver {
public:
    virtual ~TContextoDriver() = default;
    // A name for the test's title (letters and digits).
    virtual std::string Nome() const = 0;
    virtual TClasseDriver Classe() const = 0;
    // Makes the driver's source fixture in pasta and the answers its
    // questions get.
    virtual void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const = 0;
    // The answers PreparaOrigem fills: the plain ones, unless the driver
    // asks questions that one answer cannot serve (several files in turn).
    virtual std::unique_ptr<TRespostasOrigem> CriaRespostas() const { return std::make_unique<TRespostasOrigem>(); }
    // The imports the driver offers, in button order, as they run in that
    // order on one target.
    virtual std::vector<TImportacaoEsperada> Importacoes() const = 0;
    // Statements run on the fresh target before the driver starts (the
    // rows its imports look up); by default the cities of CidadesPadrao.
    virtual std::string SementeDestino() const;
    // Why the driver's source cannot be made here (its database server is
    // not running); empty when it can. Every case then skips with it.
    virtual std::string SemOrigem() const { return {}; }

    // Quirks.
    // Given no answer (the dialog closed), the start ends quietly with no
    // import, as the user asked, instead of failing.
    virtual TPeculiaridade SemRespostaNaoImporta() const { return {}; }
    // The driver asks nothing: its source comes from settings of its own,
    // so its start cannot be refused.
    virtual TPeculiaridade NaoPergunta() const { return {}; }
    // The import passes over some rows on purpose, neither writing nor
    // refusing them: the rows read that are neither written nor refused.
    virtual TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const { return {}; }
    // A written row adds other than one row to the table the import writes
    // each row to (a row that writes two, a row written over one there).
    virtual TPeculiaridade TabelaDaLinhaDifere(const std::string& importacao) const { return {}; }
    // Run again over the same source, the import writes some rows again.
    virtual TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const { return {}; }
    // The import's clean-up leaves rows of a table it writes (rows that
    // hang on the deleted ones, or balances a trigger keeps).
    virtual TPeculiaridade LimpezaMantem(const std::string& importacao, const std::string& tabela) const {
        return {};
    }
    // The import's clean-up empties a table it writes, rows that were there
    // before the import among them: the table is empty after it, not back
    // to what it held. Here the groups' and the sub-groups' clean-ups, which
    // delete every group or sub-group, the installation's among them.
    virtual TPeculiaridade LimpezaEsvazia(const std::string& importacao, const std::string& tabela) const {
        return {(importacao == "Grupos" && tabela == "TESTGRUPO") ||
                    (importacao == "Sub-Grupos" && tabela == "TESTSUBGRUPO"),
                "the groups' and sub-groups' clean-ups delete every group or sub-group"};
    }
    // The import's pre-steps write rows of a table before the import's
    // transaction (copies of lookup tables), which refused rows leave.
    virtual TPeculiaridade PassoAntesGrava(const std::string& importacao, const std::string& tabela) const {
        return {};
    }
    // Run again without its clean-up, the import fails before its first
    // row: a pre-step cannot replace what the first run's rows refer to.
    virtual TPeculiaridade ReimportacaoFalhaAoIniciar(const std::string& importacao) const { return {}; }
    // The driver writes to its source (a statement of its own there): its
    // connection is opened for writing.
    virtual TPeculiaridade EscreveNaOrigem() const { return {}; }
};

class ConformidadeDriver : public ::testing::TestWithParam<const TContextoDriver*> {
protected:
    void SetUp() override {
        if (std::string motivo = GetParam()->SemOrigem(); !motivo.empty()) {
            GTEST_SKIP() << motivo;
        }
    }
};

// The cities the source systems fall back on for an unknown or missing
// city code, beside the template's Cuiabá (3998, IBGE 5103403, CEP
// 78005000): 4001 Sinop (5107909, 78550000), 4002 Alta Floresta (5100250,
// 78580000), 4003 Sorriso (5107925, 78890000).
std::string CidadesPadrao();
// The group 1 and its sub-group 1 ("GERAL") an installed ERP database
// holds and the schema fixture does not, where the readers that name no
// group or sub-group of their own leave the products; same script form.
// With a user, the rows carry it (as the ERP's own installation writes
// them); without, their user is empty.
std::string GrupoGeral(const std::string& usuario = {});

std::string NomeDoContexto(const ::testing::TestParamInfo<const TContextoDriver*>& info);

// A source query of literal rows (a driver without a source file of its
// own): the columns with their types, then each row's values as SQL
// literals, read from an empty Firebird database.
std::string Linhas(const std::vector<std::pair<std::string, std::string>>& colunas,
                   const std::vector<std::vector<std::string>>& linhas);
// An empty Firebird database "ORIGEM.FDB" in pasta, the source file those
// literal rows are read from; answers its path.
std::string CriaOrigemVazia(const std::string& pasta);

// A driver of a test's own over literal source rows: it asks for the source
// file (the empty one of CriaOrigemVazia), opens it, then offers the imports
// AdicionaImportacoes adds.
class TDriverDeLinhas : public TDriver {
public:
    TDriverDeLinhas();
    ~TDriverDeLinhas() override;
    void Inicializar() override;

protected:
    virtual void AdicionaImportacoes() = 0;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};

}  // namespace Conformidade

using Conformidade::ConformidadeDriver;
