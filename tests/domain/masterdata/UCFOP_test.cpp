/*
 * Checks the CFOP rules and record: turning exit codes into entry codes and back, telling the two
 * kinds apart, loading and saving rows, and finding the entry code that corresponds to an exit.
 * The rule tests need no database; the rest run on a new one for each test. The correspondence
 * depends on a global tax module that holds the cached codes, so it is tested both without that
 * module and with one started for each case. Saves publish an event, which a small subscriber
 * counts.
 */
#include "domain/masterdata/UCFOP.h"

#include "domain/masterdata/UModuloTributario.h"
#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Binds the values to the question marks in order, so the list must be as long as the number of
// markers.
void Executa(const std::string& sql, const std::vector<Variant>& valores = {}) {
    IQueryPtr q = NewQuery();
    q->SQL().SetText(sql);
    for (size_t i = 0; i < valores.size(); ++i) {
        q->Params()[int(i)].SetValue(valores[i]);
    }
    q->ExecSQL();
}

Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores);
}

// ImpostoSuspenso is fixed at N; the test that needs S updates the row afterwards.
void InsereCFOP(const std::string& codigo, const std::string& descricao, const std::string& relacionada = "",
                const std::string& movimenta = "S") {
    Executa("INSERT INTO TGerCFOP (Codigo, Descricao, IdRelacionada, MovimentaEstoque, ImpostoSuspenso) "
            "VALUES (?, ?, ?, ?, 'N')",
            {codigo, descricao, relacionada, movimenta});
}

// Subscribes for as long as it lives. The destructor must unsubscribe, or the bus would go on
// calling an object that no longer exists.
class TContaEventosCFOP : public IEventSubscriber {
public:
    TContaEventosCFOP() { EventBus().Subscribe(this, {TEventoCFOPAtualizado::ClassInfo()}); }
    ~TContaEventosCFOP() override { EventBus().Unsubscribe(this); }
    void Handle(TEvent&) override { ++Eventos; }
    int Eventos = 0;
};

class CFOPTest : public ::testing::Test {
protected:
    TestSupport::TargetDatabase Db;
};

}  // namespace

TEST(CFOPRegras, InverteCFOP) {
    struct Caso {
        const char* Codigo;
        bool ParaSaida;
        const char* Esperado;
    };
    // The direction changes by 4000: 5102 becomes 1102 on the way in, and 1102 becomes 5102 on the
    // way out. A code already on the wanted side, or outside both ranges such as 9999, stays the
    // same. The code passes through a number, so "0102" loses its zero and "ABC" ends as "0",
    // while an empty code stays empty.
    const Caso casos[] = {
        {"5102", false, "1102"}, {"6102", false, "2102"}, {"7101", false, "3101"}, {"1102", false, "1102"},
        {"1102", true, "5102"},  {"2102", true, "6102"},  {"3101", true, "7101"},  {"7101", true, "7101"},
        {"5102", true, "5102"},  {"9999", false, "9999"}, {"9999", true, "9999"},  {"", false, ""},
        {"", true, ""},          {"ABC", false, "0"},     {"0102", true, "102"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(InverteCFOP(c.Codigo, c.ParaSaida), c.Esperado) << c.Codigo << " " << c.ParaSaida;
    }
}

TEST(CFOPRegras, ExitAndEntryCodes) {
    struct Caso {
        const char* Codigo;
        bool Saida;
        bool ForaDeEntrada;
    };
    // The two questions are not opposites. 9999, 4000 and the empty code are not exits, yet they
    // are outside the entry codes too, so neither answer can be derived from the other.
    const Caso casos[] = {
        {"1102", false, false}, {"2102", false, false}, {"3101", false, false}, {"5102", true, true},
        {"6102", true, true},   {"7101", true, true},   {"9999", false, true},  {"4000", false, true},
        {"", false, true},
    };
    for (const Caso& c : casos) {
        auto cfop = TCFOP::Create();
        cfop->Codigo = c.Codigo;
        EXPECT_EQ(cfop->EhSaida(), c.Saida) << c.Codigo;
        EXPECT_EQ(CFOPForaDeEntrada(c.Codigo), c.ForaDeEntrada) << c.Codigo;
    }
}

TEST(CFOPRegras, AssignCopiesEveryField) {
    auto origem = TCFOP::Create();
    // Each field gets a value that differs from that of a new record, so a field missed by Assign
    // would fail its check.
    origem->Codigo = "5102";
    origem->Descricao = "VENDA";
    origem->IdRelacionada = "1102";
    origem->MovimentaEstoque = true;
    origem->ImpostoSuspenso = true;
    origem->NatBaseCredito = "01";
    origem->DescricaoNatBaseCredito = "AQUISICAO DE BENS PARA REVENDA";
    auto destino = TCFOP::Create();
    destino->Assign(*origem);
    EXPECT_EQ(destino->Codigo, "5102");
    EXPECT_EQ(destino->ToString(), "5102");
    EXPECT_EQ(destino->Descricao, "VENDA");
    EXPECT_EQ(destino->IdRelacionada, "1102");
    EXPECT_TRUE(destino->MovimentaEstoque);
    EXPECT_TRUE(destino->ImpostoSuspenso);
    EXPECT_EQ(destino->NatBaseCredito, "01");
    EXPECT_EQ(destino->DescricaoNatBaseCredito, "AQUISICAO DE BENS PARA REVENDA");
}

TEST(CFOPRegras, EntryCorrespondenceWithoutTheCache) {
    // The test means something only while no module is active, so it stops here if another test
    // left one behind.
    ASSERT_EQ(ModuloTributarioAtivo, nullptr);
    auto cfop = CFOPEntradaCorrespondente("5102");
    // Without the cache the code comes back as given: not even the 4000 rule is applied, and no
    // description is filled in.
    EXPECT_EQ(cfop->Codigo, "5102");
    EXPECT_EQ(cfop->Descricao, "");
    EXPECT_EQ(cfop->IdRelacionada, "");
}

TEST_F(CFOPTest, CarregaPorCodigo) {
    InsereCFOP("5102", "VENDA DE MERCADORIA", "1102");
    Executa("UPDATE TGerCFOP SET ImpostoSuspenso = 'S', NatBaseCredito = '01', DescricaoNatBaseCredito = 'REVENDA'");
    auto cfop = TCFOP::Create();
    cfop->CarregaPorCodigo("5102");
    EXPECT_EQ(cfop->Codigo, "5102");
    EXPECT_EQ(cfop->Descricao, "VENDA DE MERCADORIA");
    EXPECT_EQ(cfop->IdRelacionada, "1102");
    EXPECT_TRUE(cfop->MovimentaEstoque);
    EXPECT_TRUE(cfop->ImpostoSuspenso);
    EXPECT_EQ(cfop->NatBaseCredito, "01");
    EXPECT_EQ(cfop->DescricaoNatBaseCredito, "REVENDA");
    EXPECT_EQ(cfop->State, rsEditing);

    // With the table empty a query would raise, and a load would set rsEditing. The unchanged
    // description and the rsViewing state together show that asking for the held code does
    // nothing.
    Executa("DELETE FROM TGerCFOP");
    cfop->State = rsViewing;
    cfop->CarregaPorCodigo("5102");  // the code held: no query
    EXPECT_EQ(cfop->Descricao, "VENDA DE MERCADORIA");
    EXPECT_EQ(cfop->State, rsViewing);

    for (const char* codigo : {"5103", "5102' OR ''='"}) {
        try {
            cfop->CarregaPorCodigo(codigo);
            FAIL() << "no exception for " << codigo;
        } catch (const ERecordNotFound& e) {
            EXPECT_EQ(std::string(e.what()), std::string("CFOP \"") + codigo + "\" não encontrado !!!");
        }
    }
    // The failed loads must leave the record as it was, so a caller that catches the exception
    // still holds valid data.
    EXPECT_EQ(cfop->Codigo, "5102");
    EXPECT_EQ(cfop->Descricao, "VENDA DE MERCADORIA");
}

TEST_F(CFOPTest, SaveWritesByStateAndAlwaysPublishes) {
    TContaEventosCFOP eventos;
    auto cfop = TCFOP::Create();
    cfop->Codigo = "5102";
    cfop->Descricao = "VENDA";
    cfop->IdRelacionada = "1102";
    cfop->MovimentaEstoque = true;
    cfop->NatBaseCredito = "01";
    cfop->DescricaoNatBaseCredito = "REVENDA";
    cfop->Save();
    // Joining the columns checks them all at once: VENDA, 1102, S, N, 01 and REVENDA. In SQL a
    // null in any of them would make the whole result null, so this also shows that none was left
    // out.
    EXPECT_EQ(Valor("SELECT Descricao || IdRelacionada || MovimentaEstoque || ImpostoSuspenso || NatBaseCredito || "
                    "DescricaoNatBaseCredito FROM TGerCFOP WHERE Codigo = '5102'")
                  .AsString(),
              "VENDA1102SN01REVENDA");
    EXPECT_EQ(eventos.Eventos, 1);

    cfop->State = rsEditing;
    cfop->Descricao = "VENDA DE MERCADORIA";
    cfop->ImpostoSuspenso = true;
    cfop->Save();
    // The last S is the ImpostoSuspenso flag, not a plural: the description ends at MERCADORIA.
    EXPECT_EQ(Valor("SELECT Descricao || ImpostoSuspenso FROM TGerCFOP WHERE Codigo = '5102'").AsString(),
              "VENDA DE MERCADORIAS");

    // In the viewing state the new description must not reach the table, but the save still counts
    // as an event.
    cfop->State = rsViewing;
    cfop->Descricao = "NADA";
    cfop->Save();
    EXPECT_EQ(Valor("SELECT Descricao FROM TGerCFOP WHERE Codigo = '5102'").AsString(), "VENDA DE MERCADORIA");

    auto lido = TCFOP::Create();
    lido->CarregaPorCodigo("5102");
    EXPECT_EQ(lido->Descricao, "VENDA DE MERCADORIA");
    EXPECT_TRUE(lido->ImpostoSuspenso);

    cfop->State = rsDeleting;
    cfop->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TGerCFOP").AsInteger(), 0);
    // Insert, update, the save that wrote nothing and the delete make four. Subscribers are told
    // of each save, so an event does not prove that a row changed.
    EXPECT_EQ(eventos.Eventos, 4);
}

TEST_F(CFOPTest, EntryCorrespondenceFromTheRunningCache) {
    struct Caso {
        const char* Nome;
        std::vector<std::vector<std::string>> Linhas;  // code, description, related code
        const char* Codigo;
        const char* EsperadoCodigo;
        const char* EsperadoDescricao;
    };
    // The related code wins if it is cached: 5405 gives 1403 although 1405 is cached too.
    // Otherwise 4000 is taken off, so 5102 with the uncached 1999 gives 1102. If that is not
    // cached either, the given code stays. The related code is followed in both directions, which
    // is why the entry code 1102 leads to 5102.
    const Caso casos[] = {
        {"related code cached",
         {{"5102", "VENDA", "1102"}, {"1102", "COMPRA PARA COMERCIALIZACAO", ""}},
         "5102",
         "1102",
         "COMPRA PARA COMERCIALIZACAO"},
        {"related code preferred to the 4000 rule",
         {{"5405", "VENDA ST", "1403"}, {"1403", "COMPRA ST", ""}, {"1405", "OUTRA", ""}},
         "5405",
         "1403",
         "COMPRA ST"},
        {"no related code: the 4000 rule",
         {{"5102", "VENDA", ""}, {"1102", "COMPRA PARA COMERCIALIZACAO", ""}},
         "5102",
         "1102",
         "COMPRA PARA COMERCIALIZACAO"},
        {"related code not cached: the 4000 rule",
         {{"5102", "VENDA", "1999"}, {"1102", "COMPRA PARA COMERCIALIZACAO", ""}},
         "5102",
         "1102",
         "COMPRA PARA COMERCIALIZACAO"},
        {"exit code not cached: the 4000 rule", {{"1102", "COMPRA", ""}}, "5102", "1102", "COMPRA"},
        {"neither cached", {{"9999", "OUTRA", ""}}, "5102", "5102", ""},
        // The first look-up's description stays when nothing else is found.
        {"only the exit code cached", {{"5102", "VENDA", ""}}, "5102", "5102", "VENDA"},
        {"entry code given", {{"1102", "COMPRA", "5102"}, {"5102", "VENDA", ""}}, "1102", "5102", "VENDA"},
    };
    for (const Caso& c : casos) {
        // The rows are replaced before a new module starts, so no case can see codes cached for
        // the one before.
        Executa("DELETE FROM TGerCFOP");
        for (const auto& linha : c.Linhas) {
            InsereCFOP(linha[0], linha[1], linha[2]);
        }
        TModuloTributario modulo;
        modulo.Inicia();
        auto cfop = CFOPEntradaCorrespondente(c.Codigo);
        EXPECT_EQ(cfop->Codigo, c.EsperadoCodigo) << c.Nome;
        EXPECT_EQ(cfop->Descricao, c.EsperadoDescricao) << c.Nome;
        // Finalized before the module goes out of scope, since the global pointer would otherwise
        // refer to a destroyed object. The check after the loop confirms that it is null again, as
        // the test without the cache requires.
        modulo.Finaliza();
    }
    EXPECT_EQ(ModuloTributarioAtivo, nullptr);
}
