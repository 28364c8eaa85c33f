// What "Limpar registros" asks before it runs and what it deletes: the
// question counts, by each delete's own condition, what every table loses;
// each clean-up deletes what its import writes and what names it, and says
// which clean-up must run before it.
#include "converter/engine/ULimpeza.h"

#include "converter/engine/UImportCheque.h"
#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportGrupos.h"
#include "converter/engine/UImportPagar.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/engine/UImportUsuarios.h"
#include "converter/engine/UImportPedidos.h"
#include "converter/engine/UPedidoVorn.h"
#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// A name is taken from a command only when it is a delete: the alter trigger, Update and SET
// GENERATOR entries add nothing. The first appearance fixes a table's place, so
// testprodutomovimento, deleted from by the third and the sixth commands, comes out once and
// first. Leading blanks, a WHERE, an alias and a closing semicolon must all stay out of the name.
TEST(LimpezaTest, TheTablesDeletedFromInOrderEachOnceInCapitals) {
    const std::vector<std::string> comandos = {
        "alter trigger testprodutomovimento_all_af inactive",
        "Update TEstProdutoMovimento Set IDMOVIMENTOORIGEM = null where IdMovimentoOrigem is not null",
        "delete from testprodutomovimento",
        "SET GENERATOR TRecDocumento_Gen TO 0",
        "Delete From TEstProduto",
        "DELETE FROM TEstProdutoMovimento",
        "  DELETE FROM TEstLote WHERE Vencido = 'S'",
        "DELETE FROM TVdaPedido P WHERE P.Status = 3;",
    };
    EXPECT_EQ(ULimpeza::TabelasApagadas(comandos),
              (std::vector<std::string>{"TESTPRODUTOMOVIMENTO", "TESTPRODUTO", "TESTLOTE", "TVDAPEDIDO"}));
    // This connection is left as constructed. With no commands there is no table to count, so the
    // question is the bare sentence, without the line saying there is nothing to delete.
    TSQLConnection semConexao;
    EXPECT_EQ(ULimpeza::Pergunta("Teste", {}, semConexao),
              "Deseja remover todos os registros de Teste do banco de destino ?");
}

// A count of exactly 1 takes the singular wording. The dot goes in at each group of three digits,
// so 999 has none, 1234 gives 1.234 and 1234567 gives 1.234.567. A table without a wording of its
// own falls back to "registro" or "registros", still followed by its name.
TEST(LimpezaTest, RowsAreNamedByWhatTheyAreCountedWithThousandsMarked) {
    const struct {
        ULimpeza::TApagados Apagados;
        const char* Texto;
    } casos[] = {
        {{"TESTPRODUTOMOVIMENTO", 1234}, "1.234 movimentos de estoque (TESTPRODUTOMOVIMENTO)"},
        {{"TPAGDOCUMENTO", 1}, "1 conta a pagar (TPAGDOCUMENTO)"},
        {{"TVDAPEDIDO", 1234567}, "1.234.567 pedidos (TVDAPEDIDO)"},
        {{"TESTPRODUTO", 999}, "999 produtos (TESTPRODUTO)"},
        {{"DESTINO_EXTRA", 2}, "2 registros (DESTINO_EXTRA)"},
        {{"DESTINO_EXTRA", 1}, "1 registro (DESTINO_EXTRA)"},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(ULimpeza::DescreveApagados(caso.Apagados), caso.Texto);
    }
}

// The commands are only read here, none is run, so this checks which tables each routine names and
// not which rows it takes. The conditions are exercised by the tests on the target database
// further down.
TEST(LimpezaTest, EachCleanUpDeletesWhatItsImportWritesAndLeavesTheShopsOwnTables) {
    TSQLConnection destino;
    struct Case {
        TClasseRotina rotina;
        // A partial list: a table the clean-up deletes from that appears in neither list passes
        // unnoticed. Names go in capitals, as TabelasApagadas returns them, because the lookup
        // below is exact.
        std::vector<std::string> apaga;    // among the tables deleted from
        std::vector<std::string> mantem;   // never deleted from
    } cases[] = {
        {TImportSubGrupos::ClassInfo(), {"TESTSUBGRUPO", "TESTPRODUTO", "TESTPRODUTOMOVIMENTO"}, {"TESTGRUPO"}},
        {TImportGrupos::ClassInfo(), {"TESTGRUPO", "TESTSUBGRUPO", "TESTPRODUTO"}, {}},
        {TImportMarcas::ClassInfo(), {"TESTMARCA", "TESTPRODUTO", "TNFNPRODUTO"}, {}},
        {TImportProdutos::ClassInfo(), {"TESTPRODUTO", "TESTPRODUTOFORNECEDOR", "TESTSOLICITACAO"}, {}},
        {TImportFornecedores::ClassInfo(),
         {"TPAGFORNECEDOR", "TPAGDOCUMENTO", "TCTALANCAMENTO"},
         {"TCCUMOVIMENTO", "TPLCMOVIMENTO", "TRECCHEQUEMOVIMENTO"}},
        {TImportPagar::ClassInfo(),
         {"TPAGDOCUMENTO", "TPAGPARCELA"},
         {"TRECDEBITOCLIENTE", "TCTACONTA", "TESTNATUREZATIPOOPERACAO", "TESTNATUREZATRIBUTACAO", "TESTTIPOOPERACAO"}},
        {TImportReceber::ClassInfo(), {"TRECDOCUMENTO", "TRECPARCELA", "TFINADQUIRENTE", "TRECDEBITOCLIENTE"}, {}},
        {TImportClientes::ClassInfo(), {"TGERPESSOA"}, {}},
        {TImportUsuarios::ClassInfo(), {"TGERUSUARIO", "TGERACESSO", "TGERMODULOLIBERADO"}, {}},
        {TImportCheque::ClassInfo(), {"TRECCHEQUE"}, {}},
        {TImportClasses::ClassInfo(), {"TESTCLASSE"}, {}},
        {TImportPedidoVenda::ClassInfo(),
         {"TVDAPEDIDO", "TESTPRODUTOMOVIMENTO", "TREGREGISTRO"},
         {"TORDEMSERVICO", "TVDAPEDIDOCANCELADO", "TESTGRUPOMOVIMENTO"}},
        {TImportOrdemServico::ClassInfo(),
         {"TORDEMSERVICO", "TVDAPEDIDO", "TESTPRODUTOMOVIMENTO"},
         {"TVDAPEDIDOCANCELADO", "TESTGRUPOMOVIMENTO"}},
    };
    for (const Case& c : cases) {
        auto rotina = c.rotina->Cria(nullptr, nullptr, &destino);
        const std::vector<std::string> apagadas = ULimpeza::TabelasApagadas(rotina->ComandosLimpeza());
        // Order does not matter in this test, so the list becomes a set for the lookups.
        const std::set<std::string> tabelas(apagadas.begin(), apagadas.end());
        for (const std::string& tabela : c.apaga) {
            EXPECT_TRUE(tabelas.count(tabela)) << c.rotina->Nome << ": " << tabela;
        }
        for (const std::string& tabela : c.mantem) {
            EXPECT_FALSE(tabelas.count(tabela)) << c.rotina->Nome << ": " << tabela;
        }
    }
}

namespace {

// Gives each test its own target database and builds the routines on that same connection, so the
// question, the clean-up and the counts all look at the same rows. Members are built in
// declaration order: Servicos comes up after Db and goes down before it.
class LimpezaDestinoTest : public ::testing::Test {
protected:
    // The statement must give a single number, such as a COUNT(*), since one value is read as an
    // integer.
    int Conta(const std::string& sql) { return SelectValueParams(sql, {}).AsInteger(); }
    void Executa(const std::string& sql) { TestSupport::Executa(sql); }
    // The routine receives a pointer to the fixture's connection, so it must not outlive the
    // fixture; the tests keep it in a local or a temporary.
    std::unique_ptr<TRotinaImportacao> Rotina(TClasseRotina classe) {
        return classe->Cria(nullptr, nullptr, &Db.Connection());
    }

    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

// An order's movements name it; a product's opening stock and a purchase
// invoice's item name none.
void InsereMovimento(int id, const char* idPedido, int tipo, const char* idNotaEntrada) {
    // idPedido and idNotaEntrada are pasted into the statement as they are, which is why callers
    // pass text: "NULL" becomes an SQL null and "7" a number.
    TestSupport::Executa("INSERT INTO TEstProdutoMovimento (Empresa, IdMovimento, IdPedido, IdTipoMovimento, "
                         "IdNotaEntrada, IdInventario, IdProduto, Qtde) VALUES (1, " +
                         std::to_string(id) + ", " + idPedido + ", " + std::to_string(tipo) + ", " + idNotaEntrada +
                         ", 0, 1, 1)");
}

}  // namespace

// Three orders and six movements are shared out between two clean-ups. The sales one takes orders
// 7 and 8 with movements 1 to 3; the service order one takes order 9 with movement 4; movements 5
// and 6 belong to neither.
TEST_F(LimpezaDestinoTest, TheQuestionCountsWhatEachTableLosesByTheDeletesOwnCondition) {
    Executa("INSERT INTO TVdaPedido (Empresa, IdPedido) VALUES (1, 7)");
    Executa("INSERT INTO TVdaPedido (Empresa, IdPedido) VALUES (1, 8)");
    Executa("INSERT INTO TVdaPedido (Empresa, IdPedido) VALUES (1, 9)");
    // This row is what keeps order 9, and movement 4 with it, out of the sales clean-up.
    Executa("INSERT INTO TOrdemServico (Empresa, IdOrdem, IdPedido) VALUES (1, 9, 9)");
    InsereMovimento(1, "7", 1, "NULL");
    InsereMovimento(2, "7", 1, "NULL");
    InsereMovimento(3, "8", 1, "NULL");
    InsereMovimento(4, "9", 1, "NULL");  // the service order's
    InsereMovimento(5, "0", 6, "NULL");  // opening stock
    InsereMovimento(6, "NULL", 9, "5");  // a purchase invoice's item
    auto pedidos = Rotina(TImportPedidoVenda::ClassInfo());

    // Tables come in the order of the deletes, movements ahead of orders. One that would lose no
    // rows gets no line, as with TREGREGISTRO, which this routine also deletes from.
    EXPECT_EQ(ULimpeza::Pergunta("Pedido de Venda", pedidos->ComandosLimpeza(), Db.Connection()),
              "Deseja remover todos os registros de Pedido de Venda do banco de destino ?\r\n"
              "Serão apagados:\r\n"
              "3 movimentos de estoque (TESTPRODUTOMOVIMENTO)\r\n"
              "2 pedidos (TVDAPEDIDO)");
    pedidos->Limpar();
    // What was counted is what went.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoMovimento"), 3);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TVdaPedido"), 1);
    // Rows remain in both tables, but none meets the deletes' conditions any more, so the question
    // reports nothing to delete.
    EXPECT_EQ(ULimpeza::Pergunta("Pedido de Venda", pedidos->ComandosLimpeza(), Db.Connection()),
              "Deseja remover todos os registros de Pedido de Venda do banco de destino ?\r\n"
              "Não há registros a apagar.");

    auto ordens = Rotina(TImportOrdemServico::ClassInfo());
    EXPECT_EQ(ULimpeza::Pergunta("Ordem de Serviço", ordens->ComandosLimpeza(), Db.Connection()),
              "Deseja remover todos os registros de Ordem de Serviço do banco de destino ?\r\n"
              "Serão apagados:\r\n"
              "1 movimento de estoque (TESTPRODUTOMOVIMENTO)\r\n"
              "1 pedido (TVDAPEDIDO)\r\n"
              "1 ordem de serviço (TORDEMSERVICO)");
    ordens->Limpar();
    // The opening stock and the invoice's item stay.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdMovimento IN (5, 6)"), 2);
    // Together with the check above, a total of 2 shows that movement 4 went and only 5 and 6 are
    // left.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoMovimento"), 2);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TVdaPedido"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TOrdemServico"), 0);
}

// The refusal must reach the user as the routine's own message, naming the clean-up to run first,
// and must leave the data whole.
TEST_F(LimpezaDestinoTest, ClearingTheClientsWhileAnAcquirerNamesOneSaysToClearTheReceivablesFirst) {
    Executa("INSERT INTO TGerPessoa (IdPessoa, Nome) VALUES (1, 'ADQUIRENTE')");
    Executa("INSERT INTO TGerPessoa (IdPessoa, Nome) VALUES (2, 'CLIENTE')");
    // As the receivables' import copies an acquirer: under its client.
    Executa("INSERT INTO TFinAdquirente (Empresa, IdAdquirente) VALUES (1, 1)");
    auto clientes = Rotina(TImportClientes::ClassInfo());
    try {
        clientes->Limpar();
        ADD_FAILURE() << "the clients' clean-up ran while an acquirer names a client";
    } catch (const EDatabaseError& e) {
        // Handlers are tried in order, so this one stands ahead of the general one; otherwise a
        // raw database error would be judged only by its text.
        ADD_FAILURE() << "the database's own error: " << e.what();
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  "A limpeza de Clientes não pode ser feita antes da limpeza de Contas a Receber: há registros de "
                  "Contas a Receber que dependem destes. Execute antes a limpeza de Contas a Receber.");
    }
    // No acquirer names client 2, yet it stays as well: a refused clean-up deletes nothing, not
    // even the rows it could have.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TGerPessoa"), 2);

    // In that order both run.
    Rotina(TImportReceber::ClassInfo())->Limpar();
    // The same object that was refused above is used again, so a failed attempt must not spoil it
    // for a later one.
    clientes->Limpar();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TGerPessoa"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TFinAdquirente"), 0);
}

// An empty string means there is nothing to ask and the import can go ahead. Once the target holds
// rows the clean-up would delete, the text gives their count and table.
TEST_F(LimpezaDestinoTest, AskingBeforeASecondImportCountsTheRowsItsCleanUpWouldDelete) {
    auto pagar = Rotina(TImportPagar::ClassInfo());
    EXPECT_EQ(pagar->PerguntaReimportacao(), "");
    Executa("INSERT INTO TPagDocumento (Empresa, IdDocumento) VALUES (1, 1)");
    Executa("INSERT INTO TPagDocumento (Empresa, IdDocumento) VALUES (1, 2)");
    EXPECT_EQ(pagar->PerguntaReimportacao(),
              "O banco de destino já tem 2 contas a pagar (TPAGDOCUMENTO) de uma importação de Contas a Pagar.\r\n"
              "Importar de novo grava esses registros outra vez; para substituí-los, use antes \"Limpar "
              "registros\".\r\nDeseja importar mesmo assim ?");
    // Routines that never ask.
    EXPECT_EQ(Rotina(TImportClasses::ClassInfo())->PerguntaReimportacao(), "");
}


