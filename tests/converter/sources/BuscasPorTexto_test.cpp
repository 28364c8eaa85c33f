// The look-ups that find a target row by a text read from a source: each
// answers its own "none" value for a text no stored value equals, a text
// longer than the column included, instead of failing the row that asked.

#include "converter/engine/UFornecedorVorn.h"
#include "converter/engine/UGrupoProdutoVorn.h"
#include "converter/engine/UMarcaVorn.h"
#include "converter/engine/UProdutoVorn.h"
#include "converter/sources/files/UProdutoSafe.h"
#include "domain/masterdata/UClasseProduto.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovTableDefinitions.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Puts seven text look-ups through one table of inputs, then calls the shared SelectIdByText
// directly. SetUp stores one row in each table that is searched. Each Busca entry gives the text
// that must hit its row, the id of that row, the look-up's answer for a miss and the width of the
// column. The cases are derived from those values, so a new look-up needs just one more entry and
// its seed row.
class BuscasPorTextoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The group goes in before the sub-group that refers to it. The ids 7 to 11 all differ and
        // none is 0 or 1, so a hit can't be mistaken for a "none" answer or for a row of another
        // table.
        for (const char* sql : {
                 "INSERT INTO TEstMarca (IdMarca, Descricao) VALUES (7, 'NESTLÉ')",
                 "INSERT INTO TEstGrupo (IdGrupo, Descricao) VALUES (8, 'BEBIDAS')",
                 "INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (9, 8, 'CERVEJAS')",
                 "INSERT INTO TPagFornecedor (IdFornecedor, Nome) VALUES (10, 'ATACADO SUL LTDA')",
                 "INSERT INTO TEstClasse (IdClasse, Descricao) VALUES (11, 'LATICÍNIOS')",
             }) {
            Db.Connection().ExecuteDirect(sql);
        }
    }

    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

// A text of n characters.
std::string Longo(size_t n) { return std::string(n, 'A'); }

}  // namespace

TEST_F(BuscasPorTextoTest, EachLookUpAnswersItsNoneForATextNoStoredValueCanEqual) {
    // The product version of the look-up is a member, so it needs an object. The lambda below
    // captures this one by reference, and it has to outlive the table.
    auto produto = UProdutoVorn::TProduto::Create();
    struct Busca {
        const char* nome;
        std::function<int(const std::string&)> busca;
        std::string encontrado;
        int id;
        // Not the same for each look-up: the TProdutoSafe brand and the class answer 1, the others
        // 0.
        int nenhum;
        size_t coluna;  // characters of the compared column
    };
    const Busca buscas[] = {
        {"UMarcaVorn::IdMarcaPorDescricao", UMarcaVorn::IdMarcaPorDescricao, " nestlé ", 7, 0, 60},
        {"TProduto::IdMarcaPorDescricao", [&](const std::string& t) { return produto->IdMarcaPorDescricao(t); },
         "NESTLÉ", 7, 0, 60},
        {"TProdutoSafe::IdMarcaPorDescricao", TProdutoSafe::IdMarcaPorDescricao, "NESTLÉ", 7, 1, 60},
        {"TSubGrupo::IdGrupoPorDescricao", UGrupoProdutoVorn::TSubGrupo::IdGrupoPorDescricao, "BEBIDAS", 8, 0, 60},
        {"IdSubGrupoPorDescricao", UGrupoProdutoVorn::IdSubGrupoPorDescricao, "CERVEJAS", 9, 0, 60},
        {"IdFornecedorPorNome", UFornecedorVorn::IdFornecedorPorNome, "ATACADO SUL LTDA", 10, 0, 100},
        {"IdClassePorDescricao", IdClassePorDescricao, "laticínios", 11, 1, 60},
    };
    for (const Busca& b : buscas) {
        SCOPED_TRACE(b.nome);
        struct Caso {
            const char* nome;
            std::string texto;
            int esperado;
        };
        // The trailing blanks case takes "NESTLÉ" to 66 characters against a column of 60 and
        // still expects id 7, so blanks must not count towards the length. The quoted text must be
        // compared as a plain value; spliced into the SQL, its OR would change the condition.
        const Caso casos[] = {
            {"found", b.encontrado, b.id},
            {"found, trailing blanks past the column", b.encontrado + std::string(b.coluna, ' '), b.id},
            {"not found", "NADA IGUAL", b.nenhum},
            {"as long as the column", Longo(b.coluna), b.nenhum},
            {"longer than the column", Longo(b.coluna + 1), b.nenhum},
            {"far longer than the column", Longo(40000), b.nenhum},
            {"empty", "", b.nenhum},
            {"quotes stay data", "' OR 1=1 --", b.nenhum},
        };
        for (const Caso& c : casos) {
            EXPECT_EQ(b.busca(c.texto), c.esperado) << c.nome;
        }
    }
}

TEST_F(BuscasPorTextoTest, TheSharedFormCountsCharactersNotBytes) {
    // 60 accented characters are 120 bytes and still fit the column.
    std::string acentos;
    for (int i = 0; i < 60; ++i) {
        acentos += "É";
    }
    Db.Connection().ExecuteDirect("INSERT INTO TEstMarca (IdMarca, Descricao) VALUES (12, '" + acentos + "')");
    EXPECT_EQ(SelectIdByText("TEstMarca", "IdMarca", "Descricao", acentos, 0), 12);
    // One character more, 61, can't equal a stored value and gives the "none" passed in, here 0.
    EXPECT_EQ(SelectIdByText("TEstMarca", "IdMarca", "Descricao", acentos + "É", 0), 0);
}

TEST_F(BuscasPorTextoTest, TheSharedFormTakesOnlyNamesOfTheTable) {
    EXPECT_THROW(SelectIdByText("TEstMarca", "IdMarca", "Descricao = Descricao OR 1", "X", 0), EFieldNotFound);
    EXPECT_THROW(SelectIdByText("TEstMarca", "IdMarca; DROP", "Descricao", "X", 0), EFieldNotFound);
    // Just the refusal of a bad table name is fixed here, not the exception's type, unlike the two
    // column names above.
    EXPECT_ANY_THROW(SelectIdByText("TEstMarca WHERE 1=1 --", "IdMarca", "Descricao", "X", 0));
}
