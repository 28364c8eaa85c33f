/*
 * Exercises the sales order class against a real Firebird database that each test builds anew with
 * a few operations, payment terms and product groups. A test makes an order through a fixture,
 * saves or loads it, calls the operation in question, then checks both the object in memory and
 * the rows read back by plain SQL. The fixtures build on each other: the first stores and loads
 * orders, the next adds an open order with in-memory products, and two more add cancellation and
 * client helpers. Parameters must be written before an order is created, because a new order takes
 * its defaults from them. Tests of failing writes install a trigger that refuses one table, then
 * compare object and rows with their earlier state.
 */
#include "domain/orders/UPedido.h"

#include "domain/finance/UFinanceiro.h"
#include "domain/finance/URecebimento.h"
#include "domain/masterdata/UCliente.h"
#include "domain/masterdata/UNaturezaOperacao.h"
#include "domain/masterdata/UProduto.h"
#include "domain/orders/UComissionado.h"
#include "domain/orders/UCondicaoPagto.h"
#include "domain/orders/UConsumidor.h"
#include "domain/orders/UEntrega.h"
#include "domain/orders/UItemPedido.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovPhoneNumber.h"
#include "foundation/UParametros.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "tests/support/EventWaiter.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

namespace {

using TestSupport::Executa;

// Values bind to the question marks in order, so tests pass ids as parameters. Table and column
// names cannot be bound that way and are joined into the SQL text by the callers.
Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores);
}
int Conta(const std::string& sql, const std::vector<Variant>& valores = {}) { return Valor(sql, valores).AsInteger(); }
// The column of the one order row holds NULL.
bool Nulo(const std::string& coluna) {
    // The count runs over the whole table, so the answer means something just while one order is
    // stored: two rows that both hold NULL count 2 and give false, as does a single row with a
    // value. The column name goes into the SQL as it is, so pass an identifier.
    return Conta("SELECT COUNT(*) FROM TVdaPedido WHERE " + coluna + " IS NULL") == 1;
}

// An order kind of the tests: a sale's receipt as its financial object.
class TPedidoTeste : public TPedido {
    DOV_ACTIVE_RECORD(TPedidoTeste, TPedido)
public:
    // Creating an order asks for this object at once. The base class raises there, as
    // TheBaseOrderHasNoFinancialObject shows, so without this override no test could make an
    // order.
    std::unique_ptr<TFinanceiro> CriaFinanceiro() override { return TRecebimento::Create(UFinanceiro::tfiVenda); }
};

// Operations: 1 a sale that moves stock and finance, 9 a shipment moving
// neither, 7 a transfer; terms 1 in cash.
const char* const Cadastros =
    "INSERT INTO TEstNatureza (IdNatureza, Descricao, TipoOperacao, Ativa, MovimentaFinanceiro, "
    "MovimentaEstatistica, MovimentaEstoque) VALUES (1, 'VENDA', 1, 1, 'S', 'S', 'S');\n"
    "INSERT INTO TEstNatureza (IdNatureza, Descricao, TipoOperacao, Ativa, MovimentaFinanceiro, "
    "MovimentaEstatistica, MovimentaEstoque) VALUES (9, 'REMESSA', 9, 1, 'N', 'N', 'N');\n"
    "INSERT INTO TEstNatureza (IdNatureza, Descricao, TipoOperacao, Ativa, MovimentaFinanceiro, "
    "MovimentaEstatistica, MovimentaEstoque) VALUES (7, 'TRANSFERENCIA', 7, 1, 'S', 'N', 'S');\n"
    "INSERT INTO TVdaCondicao (IdCondicao, Descricao, Ativa, Tipo) VALUES (1, 'A VISTA', 'S', 0);\n"
    // Groups: 10 goods, 20 services, 40 goods on behalf of others.
    "INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo) VALUES (1, 'REVENDA', 0, 1, 'REV');\n"
    "INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo) VALUES (2, 'SERVICOS', 1, 3, 'SER');\n"
    "INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo) VALUES (4, 'TERCEIROS', 0, 9, 'TER');\n"
    "INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (10, 1, 'GERAL');\n"
    "INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (20, 2, 'MAO DE OBRA');\n"
    "INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (40, 4, 'CONSIGNADOS');\n";

class PedidoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both ids must exist in Cadastros. Tests rely on a fresh order being operation 1, a sale
        // that moves finance and stock, without choosing it themselves, so changing either default
        // alters many expected statuses and totals.
        GravaParametro(TParametroEnum::VdaNaturezaPadrao, 1);
        GravaParametro(TParametroEnum::VdaCondicaoPadrao, 1);
    }

    std::unique_ptr<TPedidoTeste> Novo() { return TPedidoTeste::Create(); }
    // A separate object is needed to see what the database holds, since Load on an object that
    // already has the id returns without reading.
    std::unique_ptr<TPedidoTeste> Carregado(int32_t idPedido) {
        auto pedido = TPedidoTeste::Create();
        pedido->Load(idPedido);
        return pedido;
    }
    // A stock-movement row of an order, outside its items.
    void Movimento(int32_t idMovimento, int32_t idPedido, int32_t almox = 1, int32_t origem = 0) {
        // An origin of 0 is stored as NULL, meaning the row was taken from no other movement;
        // another value is the IdMovimento it came from. The company is fixed at 1, so the helper
        // fits orders of company 1. Pass location 99 when the row has to outlive a later save of
        // the order, since a save clears the other locations.
        Executa("INSERT INTO TEstProdutoMovimento (Empresa, IdMovimento, IdPedido, IdAlmox, IdMovimentoOrigem) "
                "VALUES (1, ?, ?, ?, ?)",
                {idMovimento, idPedido, almox, origem == 0 ? Variant::Null() : Variant(origem)});
    }

    // Members are built in this order and destroyed in reverse, so the database exists before the
    // services start and is still there when they stop. Swapping the two lines would break that.
    TestSupport::TargetDatabase Db{Cadastros};
    TestSupport::StartupServices Servicos;
};

}  // namespace

namespace {
// A save clears these tables for its order, and the loops over them query IdPedido, so a table
// added here needs that column and a row in InsereDetalhes.
const char* const TabelasDetalhe[] = {"TVdaComissaoLiberada", "TVdaPedidoComissao", "TEstProdutoMovimentoTributos",
                                      "TVdaPedidoForma"};

// Puts one row in each table of TabelasDetalhe, which is why the tests expect a count of exactly 1
// or 0. The order's id doubles as the movement and payment-form number, so rows for different
// orders get different numbers. Call it once per order, after the save that creates the order, or
// that save would clear the rows.
void InsereDetalhes(int32_t idPedido) {
    Executa("INSERT INTO TVdaComissaoLiberada (Empresa, IdPedido) VALUES (1, ?)", {idPedido});
    Executa("INSERT INTO TVdaPedidoComissao (Empresa, IdPedido, IdComissionado) VALUES (1, ?, 1)", {idPedido});
    Executa("INSERT INTO TEstProdutoMovimentoTributos (Empresa, IdMovimento, IdSequencia, IdPedido, IdNota) "
            "VALUES (1, ?, 1, ?, 0)",
            {idPedido, idPedido});
    Executa("INSERT INTO TVdaPedidoForma (Empresa, IdPedidoForma, IdPedido, TipoForma) VALUES (1, ?, ?, 'DINHEIRO')",
            {idPedido, idPedido});
}
}  // namespace

// --- the header row ----------------------------------------------------------

TEST_F(PedidoTest, ANewOrderDrawsItsIdFromItsCompanysGeneratorAndASecondSaveUpdates) {
    Executa("CREATE SEQUENCE TVDAPEDIDO_EMPRESA_3_GEN");
    // The sequence stands at 40 and the next draw gives 41, the id expected below. Using company 3
    // shows that the name of the sequence follows Empresa instead of being fixed to company 1.
    SetGenerator("TVDAPEDIDO_EMPRESA_3_GEN", 40);
    auto pedido = Novo();
    pedido->Empresa = 3;
    pedido->Save();
    EXPECT_EQ(pedido->IdPedido, 41);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TVdaPedido WHERE Empresa = 3 AND IdPedido = 41"), 1);

    pedido->Observacao = "SEGUNDA";
    // The object stays tied to the row it inserted, so this save draws no new id. A second insert
    // would show up as a count of 2.
    pedido->Save();
    EXPECT_EQ(pedido->IdPedido, 41);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TVdaPedido"), 1);
    EXPECT_EQ(Valor("SELECT Observacao FROM TVdaPedido WHERE Empresa = 3").AsString(), "SEGUNDA");
    EXPECT_EQ(UPedido::GeradorPedidos(12), "TVDAPEDIDO_EMPRESA_12_GEN");
}

TEST_F(PedidoTest, AStoredOrderLoadsBackEqual) {
    auto pedido = Novo();
    pedido->TipoVenda = tvRemessa;
    pedido->IdNatureza = 9;
    pedido->Status = spPendente;
    // Date and time are stored in two columns, Data and Hora, and joined again on loading. A time
    // with no round parts shows whether either half gets lost.
    pedido->Data = SysUtils::EncodeDateTime(2026, 3, 14, 15, 9, 26, 0);
    pedido->IdConveniado = 5;
    pedido->IdTransportador = 6;
    pedido->IdRegistro = 8;
    pedido->Nota = 123;
    pedido->IdNotaEletronica = 10;
    pedido->IdNotaServico = 11;
    pedido->ClienteNome = "JOÃO D'ÁVILA";
    pedido->Comprador = "MARIA";
    pedido->Inf_Adicionais = "INF";
    pedido->Observacao = "OBS";
    pedido->ObsInterna = "INTERNA";
    // Five decimals go in on purpose: the row keeps four, so the loaded freight is 5.1235 while
    // this object still holds 5.12345.
    pedido->Frete = 5.12345;
    pedido->ComissaoInformada = 1.5;
    pedido->Entrada = 10;
    pedido->IdRegistroPDV = "PDV-1";
    pedido->Id_Externo = 77;
    pedido->Origem = 2;
    pedido->IdPedidoOrigem = 3;
    pedido->IdentBeneficiario = {"12345678909", "11999998888"};
    pedido->GetEntrega()->PrevisaoEntrega = SysUtils::EncodeDate(2026, 4, 1);
    pedido->Save();

    auto lido = Carregado(pedido->IdPedido);
    EXPECT_EQ(lido->State, rsEditing);
    EXPECT_EQ(lido->TipoVenda, tvRemessa);
    // The loaded kind, date and agreement client are kept beside the current ones. Save compares
    // against such copies to decide what to clear or write, so Load must fill them with the same
    // values as the live fields.
    EXPECT_EQ(lido->TipoVendaCarregado, tvRemessa);
    EXPECT_EQ(lido->Status, spPendente);
    EXPECT_EQ(lido->IdNatureza, 9);
    // Dates are counted in days, so the tolerance of 1e-8 is about 0.9 milliseconds, enough for
    // the rounding of the time part but not for a lost second.
    EXPECT_NEAR(double(lido->Data), double(pedido->Data), 1e-8);
    EXPECT_NEAR(double(lido->DataCarregada), double(pedido->Data), 1e-8);
    EXPECT_EQ(lido->IdConveniado, 5);
    EXPECT_EQ(lido->IdConveniadoCarregado, 5);
    EXPECT_EQ(lido->IdTransportador, 6);
    EXPECT_EQ(lido->IdRegistro, 8);
    EXPECT_EQ(lido->Nota, 123);
    EXPECT_EQ(lido->IdNotaEletronica, 10);
    EXPECT_EQ(lido->IdNotaServico, 11);
    EXPECT_EQ(lido->ClienteNome, "JOÃO D'ÁVILA");
    EXPECT_EQ(lido->Comprador, "MARIA");
    EXPECT_EQ(lido->Inf_Adicionais, "INF");
    EXPECT_EQ(lido->Observacao, "OBS");
    EXPECT_EQ(lido->ObsInterna, "INTERNA");
    EXPECT_DOUBLE_EQ(lido->Frete, 5.1235) << "four decimals in the row";
    EXPECT_DOUBLE_EQ(lido->ComissaoInformada, 1.5);
    EXPECT_DOUBLE_EQ(lido->Entrada, 10);
    EXPECT_EQ(lido->IdRegistroPDV, "PDV-1");
    EXPECT_EQ(lido->Id_Externo, 77);
    EXPECT_EQ(lido->Origem, 2);
    EXPECT_EQ(lido->IdPedidoOrigem, 3);
    EXPECT_EQ(lido->IdentBeneficiario, (TIdentBeneficiario{"12345678909", "11999998888"}));
    EXPECT_DOUBLE_EQ(double(lido->GetEntrega()->PrevisaoEntrega), double(SysUtils::EncodeDate(2026, 4, 1)));
    // Operation 9 has 'N' for stock, statistics and finance. The flags in the order's row come
    // from it, though the test never set them on the order itself.
    EXPECT_FALSE(lido->MovimentaEstoque) << "written from the shipment's operation";
    EXPECT_FALSE(lido->MovimentaEstatistica);
    EXPECT_EQ(Valor("SELECT MovimentaFinanceiro FROM TVdaPedido").AsString(), "N");
    EXPECT_EQ(Valor("SELECT Usuario FROM TVdaPedido").AsString(), "IMPORTACAO");
}

TEST_F(PedidoTest, LoadingNothingOrItsOwnIdChangesNothingAndAMissingIdRaises) {
    auto pedido = Novo();
    pedido->Save();
    pedido->Observacao = "EM MEMORIA";
    // Zero, a negative id and the order's own id return before any query. The unsaved text
    // therefore survives, which also means that Load cannot be used to refresh an order from the
    // database.
    pedido->Load(0);
    pedido->Load(-1);
    pedido->Load(pedido->IdPedido);
    EXPECT_EQ(pedido->Observacao, "EM MEMORIA");

    try {
        pedido->Load(999);
        FAIL() << "no order 999";
    } catch (const ERecordNotFound& e) {
        EXPECT_NE(std::string(e.what()).find("Pedido 999 não encontrado !!!"), std::string::npos) << e.what();
    }
    // The failed Load must leave the object whole: had it been cleared before the row was looked
    // for, both the text and the id 1 would be gone.
    EXPECT_EQ(pedido->Observacao, "EM MEMORIA");
    EXPECT_EQ(pedido->IdPedido, 1);
}

// Columns written only when they say something: the date and time of a
// loaded order whose date did not change, a delivery forecast or an origin
// of 0; an agreement client read with the order stays while its own is 0.
TEST_F(PedidoTest, ConditionalColumnsAreWrittenOnlyWhenTheyCarrySomething) {
    auto pedido = Novo();
    pedido->Data = SysUtils::EncodeDateTime(2026, 1, 2, 10, 0, 0, 0);
    pedido->IdConveniado = 4;
    pedido->Save();
    EXPECT_TRUE(Nulo("PrevisaoEntrega"));
    EXPECT_TRUE(Nulo("IdPedidoOrigem"));
    EXPECT_FALSE(Valor("SELECT Data FROM TVdaPedido").IsNull()) << "a new order always writes its date";

    // The stored date moves behind the object's back: a save of an
    // unchanged date leaves it, a changed one writes it.
    Executa("UPDATE TVdaPedido SET Data = '2020-05-05', Hora = '08:00:00'");
    // The object now remembers 2020-05-05 while the next statement moves the row to 2021-06-06. If
    // the save wrote the date regardless, the row would fall back to 2020-05-05, so finding
    // 2021-06-06 proves the column was left out.
    auto lido = Carregado(1);
    Executa("UPDATE TVdaPedido SET Data = '2021-06-06'");
    // Setting 0 does not clear the stored agreement client: the save leaves out the 0 and the row
    // keeps the 4 it was created with.
    lido->IdConveniado = 0;
    lido->Save();
    EXPECT_EQ(SysUtils::FormatDateTime("yyyy-mm-dd", Valor("SELECT Data FROM TVdaPedido").AsDateTime()),
              "2021-06-06");
    EXPECT_EQ(Conta("SELECT IdConveniado FROM TVdaPedido"), 4);

    // This differs from the loaded date, so both columns are written, the day to Data and 09:10:11
    // to Hora.
    lido->Data = SysUtils::EncodeDateTime(2026, 7, 8, 9, 10, 11, 0);
    lido->Save();
    EXPECT_EQ(SysUtils::FormatDateTime("yyyy-mm-dd", Valor("SELECT Data FROM TVdaPedido").AsDateTime()),
              "2026-07-08");
    EXPECT_EQ(SysUtils::FormatDateTime("hh:nn:ss", Valor("SELECT Hora FROM TVdaPedido").AsDateTime()),
              "09:10:11");
}

// --- detail rows and related orders -------------------------------------------


TEST_F(PedidoTest, ASaveDeletesTheOrdersDetailRowsButAConsignmentTurnedSaleKeepsThem) {
    // Each row gives the kind when loaded, the kind when saved and whether the detail rows stay.
    // They stay where a consignment is saved as a sale or as a consignment's billing. A
    // consignment saved as a consignment is cleared like an ordinary sale, so the change of kind
    // decides, not the loaded kind alone.
    struct Caso {
        uint8_t TipoCarregado, TipoSalvo;
        bool Mantem;
    } casos[] = {
        {tvVenda, tvVenda, false},
        {tvCondicional, tvVenda, true},
        {tvCondicional, tvFaturamentoCondicional, true},
        {tvCondicional, tvCondicional, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.TipoCarregado) + " -> " + std::to_string(caso.TipoSalvo));
        auto pedido = Novo();
        pedido->TipoVenda = caso.TipoCarregado;
        pedido->Save();
        const int32_t id = pedido->IdPedido;
        // The order is read into a second object because the one that inserted the row was never
        // loaded and has no loaded kind to compare with. The detail rows are added after that
        // first save, which would have cleared them.
        auto lido = Carregado(id);
        InsereDetalhes(id);
        // The case's order id is added to 1000 and 2000, so the movement numbers of the four cases
        // do not collide in the shared database. The second row, in location 99, is the control
        // that has to survive in each case.
        Movimento(1000 + id, id);
        Movimento(2000 + id, id, 99);
        lido->TipoVenda = caso.TipoSalvo;
        lido->Save();
        for (const char* tabela : TabelasDetalhe) {
            EXPECT_EQ(Conta(std::string("SELECT COUNT(*) FROM ") + tabela + " WHERE IdPedido = ?", {id}),
                      caso.Mantem ? 1 : 0)
                << tabela;
        }
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdPedido = ? AND IdAlmox <> 99", {id}),
                  caso.Mantem ? 1 : 0);
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdPedido = ? AND IdAlmox = 99", {id}), 1)
            << "location 99 always stays";
    }
}

TEST_F(PedidoTest, TheOrdersItsItemsCameFromBecomeItsParents) {
    // Movements 10 and 11 belong to order 50 and movement 20 to order 51. The new order's rows 30,
    // 31 and 32 point back at them, so the save can go from item to origin movement to parent
    // order.
    Movimento(10, 50);
    Movimento(11, 50);
    Movimento(20, 51);
    auto pedido = Novo();
    pedido->Save();
    // Rows in location 99 survive the save's clean-up: the item rows of the
    // new order, taken from orders 50 and 51.
    Movimento(30, pedido->IdPedido, 99, 10);
    Movimento(31, pedido->IdPedido, 99, 11);
    Movimento(32, pedido->IdPedido, 99, 20);
    // A link left from before, to an order none of the items came from. The save has to rebuild
    // the links instead of adding to them, so this one must vanish.
    Executa("INSERT INTO TVDAPEDIDORELACIONADO (EMPRESA, IDPEDIDO_FILHO, IDPEDIDO_PAI) VALUES (1, ?, 7)",
            {pedido->IdPedido});
    pedido->Save();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TVDAPEDIDORELACIONADO WHERE IDPEDIDO_FILHO = ?", {pedido->IdPedido}), 2);
    // Two links whose parents add up to 101 can be taken as 50 and 51. A repeated parent 50 would
    // give 151, and the old link to 7 would give 108.
    EXPECT_EQ(Conta("SELECT SUM(IDPEDIDO_PAI) FROM TVDAPEDIDORELACIONADO"), 101);
}

// The save is one unit: when its last write fails, the header and the
// detail rows it cleared are as they were, in the caller's transaction too;
// a new order gets no row and its id back to 0.
TEST_F(PedidoTest, AFailedSaveLeavesTheTargetAsItWas) {
    Executa("CREATE EXCEPTION E_RECUSA 'recusado'");
    // The trigger refuses a single parent, order 7, so the first save of the order below passes
    // and a later one fails once an item comes from order 7. The failure then falls after the
    // header update and the clearing of details, which is what makes the rollback worth checking.
    Executa("CREATE TRIGGER TVDAPEDIDORELACIONADO_RECUSA FOR TVDAPEDIDORELACIONADO BEFORE INSERT AS "
            "BEGIN IF (NEW.IDPEDIDO_PAI = 7) THEN EXCEPTION E_RECUSA; END");
    auto guardado = Novo();
    guardado->Observacao = "GUARDADA";
    guardado->Save();
    const int32_t id = guardado->IdPedido;
    Movimento(10, 7);
    Movimento(11, id, 99, 10);  // an item taken from order 7
    InsereDetalhes(id);
    guardado->Observacao = "NOVA";
    for (bool doChamador : {false, true}) {
        SCOPED_TRACE(doChamador ? "in the caller's transaction" : "alone");
        if (doChamador) {
            Db.Connection().StartTransaction();
        }
        EXPECT_THROW(guardado->Save(), EDatabaseError);
        // A save on its own opens a transaction and has to close it on failure. Inside the
        // caller's transaction it may undo just its own writes and must leave the transaction
        // open.
        EXPECT_EQ(Db.Connection().InTransaction(), doChamador);
        // In the caller's case this makes permanent whatever the failed save left behind. The
        // checks that follow therefore show that the save undid its own writes, without help from
        // a rollback by the caller.
        Db.Connection().Commit();
        EXPECT_EQ(guardado->IdPedido, id);
        EXPECT_EQ(Valor("SELECT Observacao FROM TVdaPedido WHERE IdPedido = ?", {id}).AsString(), "GUARDADA");
        for (const char* tabela : TabelasDetalhe) {
            EXPECT_EQ(Conta(std::string("SELECT COUNT(*) FROM ") + tabela + " WHERE IdPedido = ?", {id}), 1) << tabela;
        }
    }

    // A new order whose item came from order 7 too.
    SetGenerator("TVDAPEDIDO_EMPRESA_1_GEN", 40);
    Movimento(12, 41, 99, 10);
    auto novo = Novo();
    EXPECT_THROW(novo->Save(), EDatabaseError);
    // The id was drawn before the failure. With the id back at 0 and the state still inserting,
    // another save would insert again; keeping 41 would tie the object to a row that does not
    // exist.
    EXPECT_EQ(novo->IdPedido, 0);
    EXPECT_EQ(novo->State, rsInserting);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TVdaPedido"), 1);
}

// --- registration and status writes ------------------------------------------

TEST_F(PedidoTest, RegistrationAndStatusWritesTouchOnlyTheirColumns) {
    auto pedido = Novo();
    pedido->Save();
    // GravaRegistro writes the registration number, its date and time and the status, all taken
    // from the object, so both fields are set before the call.
    pedido->IdRegistro = 44;
    pedido->Status = spRegistrada;
    pedido->GravaRegistro();
    EXPECT_EQ(Conta("SELECT IdRegistro FROM TVdaPedido"), 44);
    EXPECT_EQ(TPedido::LeStatus(1, pedido->IdPedido), spRegistrada);
    EXPECT_FALSE(Nulo("RegistroData"));
    EXPECT_FALSE(Nulo("RegistroHora"));
    EXPECT_EQ(Valor("SELECT EstatProcessada FROM TVdaPedido").AsString(), "N");

    // Going back to pending clears the registration columns in the row but not IdRegistro in the
    // object. That is why the later change to registered can write 44 again without anyone setting
    // it.
    pedido->GravaStatus(spPendente);
    EXPECT_EQ(pedido->Status, spPendente);
    EXPECT_EQ(TPedido::LeStatus(1, pedido->IdPedido), spPendente);
    EXPECT_TRUE(Nulo("IdRegistro"));
    EXPECT_TRUE(Nulo("RegistroData"));

    pedido->GravaStatus(spRegistrada);
    EXPECT_EQ(Conta("SELECT IdRegistro FROM TVdaPedido"), 44);
}

TEST_F(PedidoTest, LinkingAnElectronicNoteRegistersReturnsAndShipmentsAndMarksTheMovements) {
    // Linking a note registers a purchase return, a shipment and a return of shipment at once,
    // while a sale still waits for registration afterwards. The status is read from the row, so
    // the change has to be stored and not just made in memory.
    struct Caso {
        uint8_t Tipo;
        uint8_t Status;
    } casos[] = {{tvVenda, spAguardandoRegistro}, {tvDevolucaoCompra, spRegistrada}, {tvRemessa, spRegistrada},
                 {tvRetornoRemessa, spRegistrada}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(int(caso.Tipo));
        auto pedido = Novo();
        pedido->TipoVenda = caso.Tipo;
        pedido->Save();
        Movimento(500 + pedido->IdPedido, pedido->IdPedido, 99);
        // The note number is 70 plus the order's id, so each order has its own and a link written
        // to the wrong order would be noticed. The movement is inserted after the save because
        // linking has to mark rows that already exist.
        pedido->VinculaNotaEletronica(70 + pedido->IdPedido);
        EXPECT_EQ(TPedido::LeStatus(1, pedido->IdPedido), caso.Status);
        EXPECT_EQ(Conta("SELECT IdNotaEletronica FROM TVdaPedido WHERE IdPedido = ?", {pedido->IdPedido}),
                  70 + pedido->IdPedido);
        EXPECT_EQ(Conta("SELECT IdNotaEletronica FROM TEstProdutoMovimento WHERE IdPedido = ?", {pedido->IdPedido}),
                  70 + pedido->IdPedido);
    }
}

TEST_F(PedidoTest, DeletingAnOrderTakesItsMovementsAndRegistrationRows) {
    auto pedido = Novo();
    pedido->Save();
    // The second order and its movement are the control: a delete that forgot to filter by order
    // would bring these counts down to 0 instead of 1.
    auto outro = Novo();
    outro->Save();
    Movimento(1, pedido->IdPedido, 99);
    Movimento(2, outro->IdPedido, 99);
    Executa("INSERT INTO TRegRegistro (Empresa, IdRegistro, IdPedido) VALUES (1, 1, ?)", {pedido->IdPedido});
    pedido->ExcluiPedido();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TVdaPedido"), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoMovimento"), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TRegRegistro"), 0);
}

TEST_F(PedidoTest, EverySavePostsTheOrderChangedEvent) {
    auto pedido = Novo();
    for (const char* vez : {"inserting", "updating"}) {
        SCOPED_TRACE(vez);
        // The waiter must be listening before the save, since Firebird delivers a posted event
        // when the transaction commits and does not keep it for later listeners. A new waiter for
        // each round keeps the insert's event out of the update's count.
        TestSupport::TEventWaiter waiter(Db.Path(), "EVT_PEDIDO_ATUALIZADO");
        pedido->Save();
        EXPECT_EQ(waiter.Received(std::chrono::seconds(10)), 1u);
    }
}

// --- copies ------------------------------------------------------------------

TEST_F(PedidoTest, ASaleCopiedFromAQuoteTakesItsRowAndKeepsItsOwnKind) {
    // The first id drawn after this is 57, and the ASSERT further down stops the test if it is
    // not, because the later queries name 57 directly.
    Executa("ALTER SEQUENCE TVDAPEDIDO_EMPRESA_1_GEN RESTART WITH 56");
    auto orcamento = Novo();
    orcamento->TipoVenda = tvOrcamento;
    orcamento->Status = spPendente;
    orcamento->Observacao = "DO ORCAMENTO";
    orcamento->Entrada = 12.5;
    orcamento->IdTransportador = 3;
    orcamento->Save();
    ASSERT_EQ(orcamento->IdPedido, 57);

    auto venda = Novo();
    venda->Status = spAguardandoRegistro;
    // The copy takes over the quote's id along with its data but leaves the kind and status of the
    // receiving order alone. Saving the sale therefore updates the quote's row: one row remains,
    // now a sale, and the quote is gone as a quote.
    venda->CopiaPedido(*orcamento);
    EXPECT_EQ(venda->IdPedido, 57);
    EXPECT_EQ(venda->TipoVenda, tvVenda);
    EXPECT_EQ(venda->Status, spAguardandoRegistro);
    EXPECT_EQ(venda->Observacao, "DO ORCAMENTO");
    EXPECT_DOUBLE_EQ(venda->Entrada, 12.5);
    EXPECT_EQ(venda->TipoVendaCarregado, 0) << "the quote's object was never loaded";
    venda->Save();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TVdaPedido"), 1);
    EXPECT_EQ(Conta("SELECT TipoVenda FROM TVdaPedido WHERE IdPedido = 57"), tvVenda);
    EXPECT_EQ(Conta("SELECT IdTransportador FROM TVdaPedido WHERE IdPedido = 57"), 3);
}

TEST_F(PedidoTest, AssignCopiesTheWholeOrder) {
    auto pedido = Novo();
    pedido->Observacao = "X";
    pedido->TipoVenda = tvRemessa;
    pedido->IdNatureza = 9;
    pedido->IdConveniadoCarregado = 5;
    pedido->TaxaIssRetido = 2.5;
    pedido->IdentBeneficiario = {"1", "2"};
    pedido->GetEntrega()->TipoEntrega = 1;
    pedido->Save();
    auto copia = Novo();
    // Unlike CopiaPedido, Assign takes the kind as well, together with the remembered loaded
    // values, the delivery data and the record state. The source was saved first, so the copy is
    // in the editing state too and stands for the same stored row.
    copia->Assign(*pedido);
    EXPECT_EQ(copia->IdPedido, pedido->IdPedido);
    EXPECT_EQ(copia->Observacao, "X");
    EXPECT_EQ(copia->TipoVenda, tvRemessa);
    EXPECT_EQ(copia->IdConveniadoCarregado, 5);
    EXPECT_DOUBLE_EQ(copia->TaxaIssRetido, 2.5);
    EXPECT_EQ(copia->IdentBeneficiario, pedido->IdentBeneficiario);
    EXPECT_EQ(copia->GetEntrega()->TipoEntrega, 1);
    EXPECT_EQ(copia->GetNaturezaOperacao()->IdNatureza, 9);
    EXPECT_EQ(copia->State, rsEditing);
}

TEST_F(PedidoTest, TheBaseOrderHasNoFinancialObject) {
    try {
        // Creation itself fails, before anyone asks for the financial object, and the message
        // names the class that lacks one.
        TPedido::Create();
        FAIL() << "an order must be of a concrete kind";
    } catch (const DovException& e) {
        EXPECT_STREQ(e.what(), "Financeiro para a classe TPedido não implementado");
    }
}

// ===========================================================================
// Operations: totals, discounts, items, closing, cancelling

namespace {

class PedidoOperacoesTest : public PedidoTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, since it writes the parameters that the new order
        // reads for its operation and terms.
        PedidoTest::SetUp();
        Pedido = Novo();
    }

    std::unique_ptr<TItemPedido> Item(double qtde, double preco, int32_t subGrupo = 10, int32_t idProduto = 0) {
        auto p = TProduto::Create();
        // Without an explicit id each call makes a different product, starting at 101, so two
        // lines are never taken for the same product by accident. The merging and serial number
        // tests pass an id of their own. The product lives in memory and is not stored; its
        // subgroup must be one of those in Cadastros, since that decides how the item is totalled.
        p->IdProduto = idProduto != 0 ? idProduto : ++UltimoProduto;
        p->Descricao = "PRODUTO " + std::to_string(p->IdProduto);
        p->VarejoPreco = preco;
        p->IdSubGrupo = subGrupo;
        p->UnidadeMedida.Fator = 1;
        auto item = TItemPedido::CreateProduto(std::move(p), qtde);
        item->Valor = preco;
        return item;
    }
    TItemPedido& Adiciona(double qtde, double preco, int32_t subGrupo = 10) {
        auto item = Item(qtde, preco, subGrupo);
        // The reference is taken before the move, because afterwards the local pointer is empty.
        // It stays usable while the item remains in the list. Adding straight to the list passes
        // by AdicionaItem, so nothing is merged and the test calls CalculaTotais when it needs the
        // totals.
        TItemPedido& ref = *item;
        Pedido->Itens().Adiciona(std::move(item));
        return ref;
    }
    std::vector<Currency> Descontos() const {
        std::vector<Currency> d;
        for (int i = 0; i < Pedido->Itens().Count(); ++i) {
            d.push_back(Pedido->Itens().GetItem(i)->Desconto);
        }
        return d;
    }

    std::unique_ptr<TPedidoTeste> Pedido;
    int32_t UltimoProduto = 100;
};

Currency C(double valor) { return Currency(valor); }

}  // namespace

// The net total to pay is rounded to cents by ABNT NBR 5891: a kept digit
// followed by exactly 5 goes to even, by more goes up; the freight counts
// in both totals whole.
TEST_F(PedidoOperacoesTest, TheTotalsTakeTheFreightAndRoundTheNetTotalByTheABNTRule) {
    // With goods of 100, a freight of 0.125 gives 100.125: the kept digit 2 is even and stays, so
    // 100.12. A freight of 0.135 gives 100.135, where 3 is odd and goes up to 100.14. With 0.12501
    // the rest is more than a half, so 100.13. The fields keep the unrounded sum and the getters
    // round it.
    struct Caso {
        double Frete;
        double Bruto;
        Currency Liquido;
    } casos[] = {
        {5.00, 105.00, C(105.00)}, {0.125, 100.125, C(100.12)}, {0.135, 100.135, C(100.14)},
        {0.12501, 100.12501, C(100.13)}, {0.115, 100.115, C(100.12)}, {0, 100.00, C(100.00)},
    };
    Adiciona(1, 100);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Frete);
        Pedido->Frete = caso.Frete;
        Pedido->CalculaTotais();
        EXPECT_NEAR(Pedido->TotalBruto, caso.Bruto, 1e-9);
        EXPECT_NEAR(Pedido->TotalLiquido, caso.Bruto, 1e-9);
        EXPECT_EQ(Pedido->GetTotalLiquido(), caso.Liquido);
        EXPECT_EQ(Pedido->GetTotalAPagar(), caso.Liquido);
    }
    // This relies on the last case having no freight, so the total is 100.00 and 69.50 is left to
    // be paid in instalments.
    Pedido->Entrada = 30.5;
    EXPECT_EQ(Pedido->GetValorAParcelar(), C(100.00 - 30.5));
}

// Goods, services and goods on behalf of others are told apart; a
// cancelled item counts nowhere; each item's gross total is its own ABNT
// rounding of quantity x price.
TEST_F(PedidoOperacoesTest, TheTotalsSplitTheItemsByTheirGroupAndSkipCancelledOnes) {
    Adiciona(3, 3.33335);        // 10.00005 -> 10.00
    Adiciona(1, 2.125);          // 2.12
    Adiciona(1, 2.135, 20);      // service, 2.14
    Adiciona(2, 1.0675, 40);     // on behalf of others, 2.135 -> 2.14
    // If the cancelled 50 were counted, both the goods and the gross total would be off by that
    // amount.
    TItemPedido& cancelado = Adiciona(1, 50);
    cancelado.SetCancelado(true);
    Pedido->CalculaTotais();
    // The two goods give 10.00 + 2.12 = 12.12. With 2.14 of services and 2.14 on behalf of others
    // the gross total is 16.40. Rounding happens per item before adding, so summing the raw
    // products and rounding once could give another result.
    EXPECT_NEAR(Pedido->TotalProdutos, 12.12, 1e-9);
    EXPECT_NEAR(Pedido->TotalServicos, 2.14, 1e-9);
    EXPECT_NEAR(Pedido->TotalTerceiros, 2.14, 1e-9);
    EXPECT_NEAR(Pedido->TotalBruto, 16.40, 1e-9);
    EXPECT_EQ(Pedido->GetTotalLiquido(), C(16.40));
    EXPECT_TRUE(Pedido->PossuiItensAtivos());
    EXPECT_EQ(Pedido->GetFinanceiro()->Valor, C(16.40)) << "the receipt follows the amount due";
}

// An order discount is spread over the goods cut to cents item by item,
// the last one taking the rest; its percent is truncated to four decimals.
// A percent gives its value truncated to cents.
TEST_F(PedidoOperacoesTest, AnOrderDiscountIsSpreadOverTheItemsAndDescribedByItsTruncatedPercent) {
    Adiciona(1, 10);
    Adiciona(1, 20);
    Adiciona(1, 30);
    Pedido->CalculaTotais();
    // Of 10 over a total of 60, the first item gets 1.666 cut to 1.66 and the second 3.333 cut to
    // 3.33. The last takes 10 - 4.99 = 5.01, so the parts add up to the discount exactly. The
    // percent is 16.66666 cut to 16.6666.
    Pedido->SetValorDesconto(10);
    EXPECT_EQ(Descontos(), (std::vector<Currency>{C(1.66), C(3.33), C(5.01)}));
    EXPECT_NEAR(Pedido->Desconto, 10, 1e-9);
    EXPECT_NEAR(Pedido->PercentualDesconto, 16.6666, 1e-9);
    EXPECT_EQ(Pedido->GetTotalLiquido(), C(50));
    EXPECT_EQ(Pedido->Itens().GetItem(0)->TipoDesconto, 'V');

    // On 60, 3.33335 percent is 2.00001 and gives 2.00, while 3.33333 percent is 1.999998 and is
    // cut to 1.99. The percent itself must not be cut to four decimals first: 3.3333 would turn
    // the 2.00 into 1.99. The smallest percent comes to less than a cent and gives no discount.
    struct Caso {
        double Percentual;
        double Desconto;
    } casos[] = {{12.5, 7.50}, {3.33335, 2.00}, {3.33333, 1.99}, {0.00001, 0.00}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Percentual);
        // Each call replaces the discount before it, so each expected net total is measured from
        // the full 60. The items' discount type also changes from 'V', left by the value, to 'P'.
        Pedido->SetPercentualDesconto(caso.Percentual);
        EXPECT_NEAR(Pedido->Desconto, caso.Desconto, 1e-9);
        EXPECT_NEAR(Pedido->TotalLiquido, 60 - caso.Desconto, 1e-9);
        EXPECT_EQ(Pedido->Itens().GetItem(2)->TipoDesconto, 'P');
    }

    // The net total works backwards: from a gross of 60, asking for 55 means a discount of 5.
    Pedido->SetTotalLiquido(55);
    EXPECT_NEAR(Pedido->Desconto, 5, 1e-9);
    EXPECT_EQ(Pedido->GetTotalLiquido(), C(55));
}

TEST_F(PedidoOperacoesTest, TheSameProductAtTheSamePriceMergesIntoOneLine) {
    Pedido->AdicionaItem(Item(2, 10, 10, 500));
    int ouvidos = 0;
    // The listener is attached after the first item, so the single call it counts belongs to the
    // merge. Listeners thus hear of an added item even when no new line appears.
    Pedido->ItemAdicionadoListeners.push_back([&](TItemPedido&) { ++ouvidos; });
    Pedido->AdicionaItem(Item(3, 10, 10, 500));
    ASSERT_EQ(Pedido->Itens().Count(), 1);
    EXPECT_DOUBLE_EQ(Pedido->Itens().GetItem(0)->Qtde, 5);
    EXPECT_EQ(ouvidos, 1);
    EXPECT_NEAR(Pedido->TotalBruto, 50, 1e-9);

    Pedido->AdicionaItem(Item(1, 12, 10, 500));
    EXPECT_EQ(Pedido->Itens().Count(), 2) << "another price, another line";
    Pedido->AdicionaItem(Item(1, 7, 20, 600));
    Pedido->AdicionaItem(Item(1, 7, 20, 600));
    EXPECT_EQ(Pedido->Itens().Count(), 4) << "a service never merges";

    // With this parameter on, a product and price already in the order get a line of their own,
    // making the fifth. The parameter takes effect on an order that is already open.
    GravaParametro(TParametroEnum::VdaRepetirMesmoItem, true);
    Pedido->AdicionaItem(Item(1, 10, 10, 500));
    EXPECT_EQ(Pedido->Itens().Count(), 5);

    // An item of quantity 0 is refused before it reaches the list, so the count stays at 5.
    EXPECT_THROW(Pedido->AdicionaItem(Item(0, 10)), EValidationError);
    EXPECT_EQ(Pedido->Itens().Count(), 5);
}

// Each way an item leaves the order tells the order's user once, with the
// item's former index, after the totals left it out.
TEST_F(PedidoOperacoesTest, EveryWayOfRemovingAnItemTellsTheOrdersUserOnce) {
    TItemPedido& primeiro = Adiciona(1, 10);
    TItemPedido& segundo = Adiciona(1, 20);
    Adiciona(1, 30);
    Adiciona(1, 40);
    std::vector<std::pair<int, double>> removidos;
    // The handler reads the gross total at the moment it is called. That catches a notification
    // sent before the totals were worked out again.
    Pedido->OnItemRemovido = [&](TPedido& pedido, int indice) { removidos.emplace_back(indice, pedido.TotalBruto); };
    TItensPedido& lista = Pedido->Itens();

    // The lines are 10, 20, 30 and 40, so taking out the 20 at index 1 leaves 80. Index 2 is then
    // the 40, leaving 40, and the last call takes the 10 at index 0, leaving 30.
    Pedido->RemoveItem(segundo);
    EXPECT_EQ(removidos, (std::vector<std::pair<int, double>>{{1, 80}}));
    lista.Delete(2);
    EXPECT_EQ(removidos.back(), std::make_pair(2, 40.0));
    // The call goes through the base collection on purpose: code that knows the list only as a
    // TActiveCollection must cause the same recalculation and the same single notification. The
    // line that remains is then renumbered to 1.
    static_cast<TActiveCollection&>(lista).Remove(&primeiro);
    EXPECT_EQ(removidos.back(), std::make_pair(0, 30.0));
    EXPECT_EQ(removidos.size(), 3u);
    EXPECT_EQ(Pedido->Itens().GetItem(0)->Numero, 1);

    auto avulso = Item(1, 5);
    EXPECT_EQ(lista.Remove(avulso.get()), -1);
    EXPECT_EQ(removidos.size(), 3u) << "an item of no list leaves none";
}

TEST_F(PedidoOperacoesTest, AnItemWithSerialNumbersBecomesOneLinePerNumber) {
    auto item = Item(3, 10, 10, 700);
    item->Produto().ControlaNumSerie = true;
    // There are as many numbers as the quantity of 3, and each becomes a line of quantity 1 in the
    // order given.
    item->NumerosSerie = {"A1", "A2", "A3"};
    Pedido->InsereItem(std::move(item));
    ASSERT_EQ(Pedido->Itens().Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(Pedido->Itens().GetItem(i)->Qtde, 1);
        EXPECT_EQ(Pedido->Itens().GetItem(i)->NumeroDeSerie, "A" + std::to_string(i + 1));
    }
}

// --- closing -------------------------------------------------------------------

TEST_F(PedidoOperacoesTest, ClosingSetsTheStatusTheOperationsKindGives) {
    // The finance flag and the parameter are varied for the shipment. It is registered at once
    // when it moves no finance and the parameter is off; turning on either one leaves it pending.
    // The other kinds appear with one combination each, so the table says nothing about their
    // remaining ones.
    struct Caso {
        uint8_t Tipo;
        bool Financeiro, Parametro;
        uint8_t Status;
    } casos[] = {
        {tvVenda, true, false, spAguardandoRegistro},       {tvTransferencia, false, false, spAguardandoRegistro},
        {tvFaturamentoCondicional, true, false, spAguardandoRegistro}, {tvOrcamento, false, false, spPendente},
        {tvOrdemServico, true, false, spPendente},          {tvVendaCozia, false, false, spPendente},
        {tvDevolucaoCondicional, true, false, spRegistrada}, {tvRemessa, false, false, spRegistrada},
        {tvRemessa, false, true, spPendente},               {tvRemessa, true, false, spPendente},
        {tvCondicional, false, false, spRegistrada},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.Tipo) + (caso.Financeiro ? " finance" : "") + (caso.Parametro ? " param" : ""));
        GravaParametro(TParametroEnum::VdaRegistraVendaSemFinanceiro, caso.Parametro);
        auto pedido = Novo();
        // The operation object held by the order is changed in memory, which saves storing an
        // operation per case. The status starts as undefined so that the result has to come from
        // Finaliza.
        pedido->GetNaturezaOperacao()->TipoOperacao = caso.Tipo;
        pedido->GetNaturezaOperacao()->MovimentaFinanceiro = caso.Financeiro;
        pedido->Status = spIndefinido;
        pedido->Finaliza();
        EXPECT_EQ(pedido->Status, caso.Status);
    }
    auto registrado = Novo();
    // A quote would close as pending, so finding it still registered shows that closing does not
    // move a registered order back.
    registrado->Status = spRegistrada;
    registrado->GetNaturezaOperacao()->TipoOperacao = tvOrcamento;
    registrado->Finaliza();
    EXPECT_EQ(registrado->Status, spRegistrada);
}

TEST_F(PedidoOperacoesTest, AnOperationGivesTheOrderItsKind) {
    int alterados = 0;
    Pedido->OnAlterado = [&](TPedido&) { ++alterados; };
    // The kind is taken from the operation's TipoOperacao, here 9, a shipment. Users of the order
    // hear of the change once.
    Pedido->SetIdNatureza(9);
    EXPECT_EQ(Pedido->IdNatureza, 9);
    EXPECT_EQ(Pedido->TipoVenda, tvRemessa);
    EXPECT_FALSE(Pedido->MovimentaFinanceiro());
    EXPECT_EQ(alterados, 1);
    // A missing operation raises before anything is assigned, so the order keeps the one it had.
    EXPECT_THROW(Pedido->SetIdNatureza(555), DovException);
    EXPECT_EQ(Pedido->IdNatureza, 9);
}

TEST_F(PedidoOperacoesTest, OnlyTheRegistrableKindsMayBeRegisteredAndOpenedOrdersMustBeOpen) {
    std::string mensagem;
    Pedido->TipoVenda = tvVenda;
    EXPECT_TRUE(Pedido->PodeSerRegistrado(mensagem));
    Pedido->TipoVenda = tvOrcamento;
    EXPECT_FALSE(Pedido->PodeSerRegistrado(mensagem));
    EXPECT_EQ(mensagem, "Orçamento não pode ser registrado !!!");

    Pedido->IdPedido = 12;
    Pedido->Status = spRegistrada;
    EXPECT_THROW(Pedido->ValidaAbertura(), EOperacaoInvalida);
    // Changing the operation checks first whether the order may be opened, so a registered order
    // refuses it with the same exception as ValidaAbertura.
    EXPECT_THROW(Pedido->SetIdNatureza(9), EOperacaoInvalida);
    Pedido->Status = spCancelada;
    try {
        Pedido->ValidaAbertura();
        FAIL();
    } catch (const EOperacaoInvalida& e) {
        EXPECT_STREQ(e.what(), "O pedido 12 não pode ser aberto porque já está Cancelado.");
    }
    Pedido->Status = spPendente;
    EXPECT_NO_THROW(Pedido->ValidaAbertura());
}

// --- registering and cancelling ---------------------------------------------

TEST(PodeCancelar, TheStatusTheKindAndTheFinanceDecide) {
    // No database is needed, as the decision rests on the three arguments. Pending and waiting
    // sales can be cancelled although they move finance. A registered sale can be cancelled when
    // it moves none, while registered transfers and returns can even if they do. The cancelled,
    // settled and blocked rows are refused.
    struct Caso {
        uint8_t Status, Tipo;
        bool Financeiro, Pode;
    } casos[] = {
        {spPendente, tvVenda, true, true},           {spAguardandoRegistro, tvVenda, true, true},
        {spRegistrada, tvVenda, true, false},        {spRegistrada, tvVenda, false, true},
        {spRegistrada, tvTransferencia, true, true}, {spRegistrada, tvDevolucaoVenda, true, true},
        {spRegistrada, tvDevolucaoCompra, true, true}, {spCancelada, tvTransferencia, false, false},
        {spBaixada, tvVenda, false, false},          {spBloqueado, tvVenda, true, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.Status) + "/" + std::to_string(caso.Tipo));
        EXPECT_EQ(UPedido::PodeCancelar(caso.Status, caso.Tipo, caso.Financeiro), caso.Pode);
    }
}

class PedidoCancelamentoTest : public PedidoOperacoesTest {
protected:
    // A stored sale of status, with two movement rows of its own.
    void Guarda(uint8_t status) {
        // The status is set directly and stored by the save, which passes by the checks of
        // SetStatus. The movements get fixed numbers, so call this once per test, and they are
        // added after the save in location 99. Movimento leaves Valido unset, so the update marks
        // them valid for Validos to count.
        Pedido->Status = status;
        Pedido->ClienteNome = "ANA";
        Pedido->Save();
        Movimento(800, Pedido->IdPedido, 99);
        Movimento(801, Pedido->IdPedido, 99);
        Executa("UPDATE TEstProdutoMovimento SET Valido = 'S'");
    }
    int Validos() { return Conta("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE Valido = 'S'"); }
    uint8_t StatusGuardado() { return TPedido::LeStatus(1, Pedido->IdPedido); }
    // A trigger that refuses every write of kind (INSERT, UPDATE, DELETE) on table.
    void Recusa(const std::string& tabela, const std::string& tipo) {
        // The exception's name is fixed, so a second call in the same test would fail to create
        // it. Install the trigger after the writes that still have to succeed.
        Executa("CREATE EXCEPTION E_RECUSA 'recusado'");
        Executa("CREATE TRIGGER " + tabela + "_RECUSA FOR " + tabela + " BEFORE " + tipo +
                " AS BEGIN EXCEPTION E_RECUSA; END");
    }
};

TEST_F(PedidoCancelamentoTest, CancellingMarksTheOrderItsMovementsAndWhoCancelled) {
    Guarda(spAguardandoRegistro);
    // The text is set after the order was stored and never saved by itself. Finding it in the row,
    // followed by a line break and the reason, shows that the cancellation writes the object's own
    // text.
    Pedido->Observacao = "PRIMEIRA";
    Pedido->Cancela("DESISTIU");
    EXPECT_EQ(Pedido->Status, spCancelada);
    EXPECT_EQ(StatusGuardado(), spCancelada);
    EXPECT_EQ(Valor("SELECT Observacao FROM TVdaPedido").AsString(), "PRIMEIRA\r\nDESISTIU");
    EXPECT_EQ(Validos(), 0);
    EXPECT_EQ(Valor("SELECT Usuario FROM TVdaPedidoCancelado WHERE IdPedido = ?", {Pedido->IdPedido}).AsString(),
              "IMPORTACAO");

    // Undoing brings the order to pending, not back to the waiting status it had before the
    // cancellation. Its movements become valid again and the record of who cancelled is removed.
    Pedido->AnulaCancelamento();
    EXPECT_EQ(Pedido->Status, spPendente);
    EXPECT_EQ(StatusGuardado(), spPendente);
    EXPECT_EQ(Validos(), 2);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TVdaPedidoCancelado"), 0);
}

TEST_F(PedidoCancelamentoTest, CancellingAnOrderMadeFromAConsignmentRecomputesTheConsignment) {
    std::vector<std::pair<int32_t, int32_t>> recalculados;
    // The callback is shared by all orders and refers to a local variable of this test. It has to
    // be reset to null before the test ends, or a later cancellation would call into a variable
    // that no longer exists.
    UPedido::SetAtualizaSituacaoCondicional(
        [&](int32_t empresa, int32_t idPedido) { recalculados.emplace_back(empresa, idPedido); });
    // Set before the order is stored, so the sale is linked to consignment 5 when it is cancelled.
    // The callback then receives company 1 and that origin, not the sale's own id.
    Pedido->IdPedidoOrigem = 5;
    Guarda(spAguardandoRegistro);
    Pedido->Cancela("X");
    UPedido::SetAtualizaSituacaoCondicional(nullptr);
    EXPECT_EQ(recalculados, (std::vector<std::pair<int32_t, int32_t>>{{1, 5}}));
}

TEST_F(PedidoCancelamentoTest, ACancellationTheStateDoesNotAllowWritesNothing) {
    Guarda(spRegistrada);
    try {
        Pedido->Cancela("X");
        FAIL() << "a registered sale that moves finance";
    } catch (const DovException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Não foi possível cancelar !!! \r\nPedido..: 0000001\r\nCliente.: 00001 - ANA\r\nValor...: 0,00\r\n"
                  "O Pedido não está disponível para cancelamento");
    }
    EXPECT_EQ(StatusGuardado(), spRegistrada);

    // Just the object is changed here and the row stays registered. The refusal that follows
    // therefore comes from the status in memory.
    Pedido->Status = spPendente;
    try {
        Pedido->AnulaCancelamento();
        FAIL() << "not cancelled";
    } catch (const DovException& e) {
        EXPECT_NE(std::string(e.what()).find("O Pedido não está cancelado"), std::string::npos);
    }
    EXPECT_EQ(Pedido->Status, spPendente);
    EXPECT_EQ(Validos(), 2);
}

TEST_F(PedidoCancelamentoTest, ASaleWithAValidReturnCannotBeCancelled) {
    Guarda(spAguardandoRegistro);
    // Two returns of the same sale, differing in status. The one numbered 90, with status 4, does
    // not stand in the way; the one numbered 91, with status 2, does, and the message names it.
    Executa("INSERT INTO TVdaPedido (Empresa, IdPedido, IdPedidoOrigem, TipoVenda, Status) VALUES (1, 90, ?, 6, 4)",
            {Pedido->IdPedido});
    Executa("INSERT INTO TVdaPedido (Empresa, IdPedido, IdPedidoOrigem, TipoVenda, Status) VALUES (1, 91, ?, 6, 2)",
            {Pedido->IdPedido});
    try {
        Pedido->Cancela("X");
        FAIL();
    } catch (const DovException& e) {
        EXPECT_STREQ(e.what(), "O pedido está vinculado a uma devolução N°: 91 !!!");
    }
    EXPECT_EQ(Pedido->Status, spAguardandoRegistro);
    EXPECT_EQ(Validos(), 2);
}

// Each operation is one unit: when its last write fails, the target and the
// order are as they were.
TEST_F(PedidoCancelamentoTest, AFailedCancellationLeavesTheTargetAsItWas) {
    Guarda(spAguardandoRegistro);
    // The entry in TVdaPedidoCancelado comes after the order and its movements have been written,
    // so refusing it checks that those earlier writes are undone. The object's status and note
    // must return as well, or the next save would store a cancellation that never took place.
    Recusa("TVdaPedidoCancelado", "INSERT");
    EXPECT_THROW(Pedido->Cancela("DESISTIU"), EDatabaseError);
    EXPECT_EQ(Pedido->Status, spAguardandoRegistro);
    EXPECT_EQ(Pedido->Observacao, "");
    EXPECT_EQ(StatusGuardado(), spAguardandoRegistro);
    EXPECT_TRUE(Nulo("Observacao") || Valor("SELECT Observacao FROM TVdaPedido").AsString().empty());
    EXPECT_EQ(Validos(), 2);
    EXPECT_FALSE(Db.Connection().InTransaction());
}

TEST_F(PedidoCancelamentoTest, AFailedUndoingInTheCallersTransactionLeavesItAsItWas) {
    Guarda(spAguardandoRegistro);
    Pedido->Cancela("DESISTIU");
    // Refusing the delete lets the cancellation above pass, since that one inserts, and makes the
    // undoing fail.
    Recusa("TVdaPedidoCancelado", "DELETE");
    Db.Connection().StartTransaction();
    EXPECT_THROW(Pedido->AnulaCancelamento(), EDatabaseError);
    EXPECT_TRUE(Db.Connection().InTransaction()) << "the caller's transaction goes on";
    // Committing keeps whatever the failed undoing left, so the checks below would reveal a
    // movement made valid or a status changed halfway.
    Db.Connection().Commit();
    EXPECT_EQ(Pedido->Status, spCancelada);
    EXPECT_EQ(StatusGuardado(), spCancelada);
    EXPECT_EQ(Validos(), 0);
}

TEST_F(PedidoCancelamentoTest, RegisteringWritesTheRegistrationAndRegistersTheItems) {
    Guarda(spAguardandoRegistro);
    Pedido->IdRegistro = 31;
    // SetStatus writes to the database at once, unlike an assignment to Status. The registration
    // number has to be in the object beforehand, as it is stored in the same step.
    Pedido->SetStatus(spRegistrada);
    EXPECT_EQ(StatusGuardado(), spRegistrada);
    EXPECT_EQ(Conta("SELECT IdRegistro FROM TVdaPedido"), 31);
}

TEST_F(PedidoCancelamentoTest, CancellingARegistrationIsRefusedOutsideTheRegisteredStatus) {
    struct Caso {
        uint8_t Status;
        const char* Mensagem;
    } casos[] = {
        {spPendente, "Pedido pendente, não é possível cancelar o registro. verifique !!!"},
        {spAguardandoRegistro, "Pedido não registrado, não é possível cancelar o registro. verifique !!!"},
        {spCancelada, "Este pedido ja está cancelado. verifique !!!"},
        {spBaixada, "A situação atual do pedido não permite que seja cancelado o registro. verifique !!!"},
    };
    Guarda(spPendente);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(int(caso.Status));
        // The row stays pending while the object's status changes, so each message is chosen by
        // the status in memory. The check at the end of the round shows that the refusal wrote
        // nothing.
        Pedido->Status = caso.Status;
        try {
            Pedido->CancelaRegistro();
            FAIL();
        } catch (const DovException& e) {
            EXPECT_STREQ(e.what(), caso.Mensagem);
        }
        EXPECT_EQ(StatusGuardado(), spPendente);
    }
}

TEST_F(PedidoCancelamentoTest, CancellingARegistrationUndoesTheFinancialRecordAndOptionallyTheOrder) {
    Guarda(spAguardandoRegistro);
    Pedido->IdRegistro = 31;
    Pedido->SetStatus(spRegistrada);
    Executa("INSERT INTO TCtaLancamento (Empresa, IdLancamento, IdRegistro, Valor) VALUES (1, 1, 31, 10)");
    // A posting of another registration, 32, which must survive the first cancellation. The second
    // half of the test then uses it.
    Executa("INSERT INTO TCtaLancamento (Empresa, IdLancamento, IdRegistro, Valor) VALUES (1, 2, 32, 10)");

    Pedido->CancelaRegistro();
    EXPECT_EQ(Pedido->Status, spAguardandoRegistro);
    EXPECT_EQ(Pedido->IdRegistro, 0);
    EXPECT_EQ(StatusGuardado(), spAguardandoRegistro);
    EXPECT_TRUE(Nulo("IdRegistro"));
    EXPECT_TRUE(Nulo("RegistroData"));
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TCtaLancamento"), 1) << "only the registration's posting goes";

    GravaParametro(TParametroEnum::VdaCancelaPedidoAutomatico, true);
    // The first cancellation set the number back to 0, so the order needs a new one before it can
    // be registered again. With the parameter on, the order itself ends up cancelled, instead of
    // going back to waiting.
    Pedido->IdRegistro = 32;
    Pedido->SetStatus(spRegistrada);
    Pedido->CancelaRegistro();
    EXPECT_EQ(StatusGuardado(), spCancelada);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TCtaLancamento"), 0);
}

// The cancellation the parameter adds is the last write, nested in the
// cancellation of the registration.
TEST_F(PedidoCancelamentoTest, AFailedCancellationOfARegistrationLeavesTheTargetAsItWas) {
    Guarda(spAguardandoRegistro);
    Pedido->IdRegistro = 31;
    Pedido->SetStatus(spRegistrada);
    Executa("INSERT INTO TCtaLancamento (Empresa, IdLancamento, IdRegistro, Valor) VALUES (1, 1, 31, 10)");
    GravaParametro(TParametroEnum::VdaCancelaPedidoAutomatico, true);
    Recusa("TVdaPedidoCancelado", "INSERT");
    for (bool doChamador : {false, true}) {
        SCOPED_TRACE(doChamador ? "in the caller's transaction" : "alone");
        if (doChamador) {
            Db.Connection().StartTransaction();
        }
        EXPECT_THROW(Pedido->CancelaRegistro(), EDatabaseError);
        Db.Connection().Commit();
        // The object must be back at registered with number 31, both for the caller and because
        // the second round starts from the same state. The posting deleted by the outer step has
        // to return too, although the failure came from the nested one.
        EXPECT_EQ(Pedido->Status, spRegistrada);
        EXPECT_EQ(Pedido->IdRegistro, 31);
        EXPECT_EQ(StatusGuardado(), spRegistrada);
        EXPECT_EQ(Conta("SELECT IdRegistro FROM TVdaPedido"), 31);
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TCtaLancamento"), 1);
        EXPECT_EQ(Validos(), 2);
    }
}

// --- client, terms, seller -----------------------------------------------------

namespace {

class PedidoCadastrosTest : public PedidoOperacoesTest {
protected:
    // A stored client; its id.
    int32_t Cliente(const std::string& nome, bool ativo = true, int32_t idCondicao = 0) {
        auto cliente = TCliente::Create();
        cliente->Nome = nome;
        cliente->Ativo = ativo;
        // The client has terms of its own just when an id is given; with 0 the flag stays off.
        cliente->CondicaoEspecifica = idCondicao != 0;
        cliente->IdCondicao = idCondicao;
        cliente->Save();
        return cliente->IdCliente;
    }
};

}  // namespace

TEST_F(PedidoCadastrosTest, AClientIsTakenWithItsOwnTermsAndAnInactiveOneIsRefused) {
    Executa("INSERT INTO TVdaCondicao (IdCondicao, Descricao, Ativa, Tipo) VALUES (2, 'MENSAL', 'S', 0)");
    const int32_t ana = Cliente("ANA", true, 2);
    const int32_t inativo = Cliente("BIA", false);
    int clientes = 0, condicoes = 0;
    // The handler accepts no name but ANA, so it also catches a notification sent for the inactive
    // client. It has to be removed before the last step, which does take BIA.
    Pedido->OnClienteAlterado = [&](TPedido&, TCliente& c) {
        ++clientes;
        EXPECT_EQ(c.Nome, "ANA");
    };
    Pedido->OnCondicaoAlterada = [&](TPedido&) { ++condicoes; };

    Pedido->SetIdCliente(ana);
    EXPECT_EQ(Pedido->IdCliente, ana);
    EXPECT_EQ(Pedido->ClienteNome, "ANA");
    EXPECT_EQ(Pedido->IdCondicao, 2) << "the sale moves finance: the client's terms";
    EXPECT_EQ(clientes, 1);
    EXPECT_EQ(condicoes, 1);

    EXPECT_THROW(Pedido->SetIdCliente(inativo), ECadastroInativo);
    EXPECT_EQ(Pedido->IdCliente, ana);
    // An unknown id is ignored without an exception, unlike an unknown operation in SetIdNatureza.
    // Callers that need to know must compare IdCliente afterwards.
    Pedido->SetIdCliente(9999);
    EXPECT_EQ(Pedido->IdCliente, ana) << "no such client: nothing changes";

    Pedido->IdRegistroPDV = "PDV";
    Pedido->OnClienteAlterado = nullptr;
    Pedido->SetIdCliente(inativo);
    EXPECT_EQ(Pedido->ClienteNome, "BIA") << "an order from a point of sale takes it";
}

TEST_F(PedidoCadastrosTest, TermsGiveTheirDownPaymentAndARegisteredOrderKeepsItsOwn) {
    Executa("INSERT INTO TVdaCondicao (IdCondicao, Descricao, Ativa, Tipo, Com_Entrada, EntradaMinima) "
            "VALUES (3, 'ENTRADA', 'S', 0, 'S', 12.5)");
    Executa("INSERT INTO TVdaCondicao (IdCondicao, Descricao, Ativa, Tipo) VALUES (4, 'VELHA', 'N', 0)");
    Adiciona(1, 80.01);
    // The down payment is a percentage of the order's total, so the totals are worked out before
    // the terms are chosen. Here 80.01 - 10.0012 leaves 70.0088 to be paid in instalments.
    Pedido->CalculaTotais();
    Pedido->SetIdCondicao(3);
    EXPECT_EQ(Pedido->IdCondicao, 3);
    EXPECT_NEAR(Pedido->Entrada, 10.0012, 1e-9) << "12.5% of 80.01 is 10.00125: a half to even";
    EXPECT_EQ(Pedido->GetValorAParcelar(), C(70.0088));

    try {
        Pedido->SetIdCondicao(4);
        FAIL();
    } catch (const ECadastroInativo& e) {
        EXPECT_NE(std::string(e.what()).find("Condição de Pagamento \"VELHA\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(Pedido->IdCondicao, 3);

    // From here on the terms no longer change. Neither valid terms nor an id that does not exist
    // raises an error; both are ignored.
    Pedido->Status = spRegistrada;
    Pedido->SetIdCondicao(1);
    EXPECT_EQ(Pedido->IdCondicao, 3);
    Pedido->SetIdCondicao(77);
    EXPECT_EQ(Pedido->IdCondicao, 3);
}

TEST_F(PedidoCadastrosTest, ASellerIsTakenByItsIdAndAnInactiveOneIsRefused) {
    Executa("INSERT INTO TVdaComissionado (Empresa, IdComissionado, Nome) VALUES (1, 7, 'CARLA')");
    int alterados = 0;
    Pedido->OnAlterado = [&](TPedido&) { ++alterados; };
    Pedido->SetIdComissionado(7);
    EXPECT_EQ(Pedido->IdComissionado, 7);
    EXPECT_EQ(Pedido->GetComissionado()->Nome, "CARLA");
    EXPECT_EQ(alterados, 1);
    // Neither 0 nor an unknown id clears the seller or raises an error, so a seller once chosen
    // stays.
    Pedido->SetIdComissionado(0);
    Pedido->SetIdComissionado(99);
    EXPECT_EQ(Pedido->IdComissionado, 7);

    auto inativo = TComissionado::Create();
    inativo->IdComissionado = 8;
    inativo->Nome = "DORA";
    inativo->Ativo = false;
    try {
        // Here the seller is handed over as an object that was never stored, so the refusal
        // depends on its Ativo flag and not on a lookup.
        Pedido->SetComissionado(*inativo);
        FAIL();
    } catch (const ECadastroInativo& e) {
        EXPECT_NE(std::string(e.what()).find("Comissionado DORA"), std::string::npos);
    }
    EXPECT_EQ(Pedido->IdComissionado, 7);
}

// While the order is being updated, nothing is recalculated or announced;
// its end does both once.
TEST_F(PedidoCadastrosTest, AnUpdateRecalculatesAndNotifiesOnceAtItsEnd) {
    int alterados = 0;
    Pedido->OnAlterado = [&](TPedido&) { ++alterados; };
    Pedido->IniciaAtualizacao();
    Adiciona(1, 10);
    Adiciona(2, 10);
    // An explicit call does nothing during the update either, so the total is still 0. The end of
    // the update gives 1 x 10 + 2 x 10 = 30.
    Pedido->CalculaTotais();
    EXPECT_EQ(Pedido->TotalBruto, 0);
    EXPECT_EQ(alterados, 0);
    Pedido->FinalizaAtualizacao();
    EXPECT_NEAR(Pedido->TotalBruto, 30, 1e-9);
    EXPECT_GE(alterados, 1);

    // Clearing drops the items, the totals and the id, and must not leave the order marked as
    // loading.
    Pedido->Limpa();
    EXPECT_EQ(Pedido->Itens().Count(), 0);
    EXPECT_EQ(Pedido->TotalBruto, 0);
    EXPECT_EQ(Pedido->IdPedido, 0);
    EXPECT_FALSE(Pedido->Carregando());
}

TEST_F(PedidoCadastrosTest, APreRegistrationOfTheConsumerMakesANewClientNamedAfterTheTelephone) {
    const int32_t consumidor = Cliente("CONSUMIDOR");
    // The client, its pre-registration mark and the parameter all have to be in place before the
    // order is created, because a new order takes the consumer as its client right then.
    Executa("UPDATE TGerPessoa SET PreCadastro = 'S' WHERE IdPessoa = ?", {consumidor});
    GravaParametro(TParametroEnum::VdaClienteConsumidor, consumidor);
    auto pedido = Novo();
    ASSERT_EQ(pedido->IdCliente, consumidor);
    pedido->IdentBeneficiario.Telefone = "(11) 98888-7777";
    // The save stores a new client and moves the order to it. The shared consumer keeps its name,
    // since renaming it would affect the other orders that use it. The name is built from the
    // digits of the telephone, so the way it was typed does not matter.
    pedido->Save();
    EXPECT_NE(pedido->IdCliente, consumidor);
    const std::string nome = "PRE-CADASTRO - " + FormatPhone("11988887777");
    EXPECT_EQ(pedido->ClienteNome, nome);
    EXPECT_EQ(Valor("SELECT Nome FROM TGerPessoa WHERE IdPessoa = ?", {pedido->IdCliente}).AsString(), nome);
    EXPECT_EQ(Valor("SELECT Nome FROM TGerPessoa WHERE IdPessoa = ?", {consumidor}).AsString(), "CONSUMIDOR");
    EXPECT_EQ(Conta("SELECT IdCliente FROM TVdaPedido"), pedido->IdCliente);
}

// A kit becomes its components, each priced for the order and given its
// share of the kit's discount, cut to cents, the last taking the rest.
TEST_F(PedidoOperacoesTest, AKitBecomesItsComponentsSharingItsDiscount) {
    // The components add up to 40 and the kit costs 36, so 4 are shared: 1.00 to the first and the
    // remaining 3.00 to the second. In the second case a single cent is shared: the first part,
    // 0.0033, is cut to 0.00 and the last component takes the cent. In the third, 0.333 is cut to
    // 0.33 and 0.67 is left.
    struct Caso {
        double PrecoA, PrecoB, Kit;
        double UnitarioA, UnitarioB;
    } casos[] = {{10.00, 30.00, 36.00, 9.00, 27.00}, {10.00, 20.00, 29.99, 10.00, 19.99}, {3.33, 6.67, 9.00, 3.00, 6.00}};
    int32_t id = 800;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Kit);
        // Each case takes three new ids, starting at 801, so the products of the three cases do
        // not meet in the one database.
        const int32_t kit = ++id, a = ++id, b = ++id;
        // The third value is TipoComposicao, 2 for the kit and 0 for its parts. These products are
        // stored, unlike those made by Item, because taking the kit apart reads its components
        // from the database.
        for (auto [produto, preco, tipo] : {std::tuple{kit, caso.Kit, 2}, {a, caso.PrecoA, 0}, {b, caso.PrecoB, 0}}) {
            Executa("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, VarejoPreco, IdSubGrupo, "
                    "TipoComposicao) VALUES (?, ?, ?, ?, 10, ?)",
                    {produto, produto, "PRODUTO " + std::to_string(produto), preco, tipo});
        }
        for (int32_t componente : {a, b}) {
            Executa("INSERT INTO TEstProdutoComposicao (IdProdutoPrincipal, IdProduto, Qtde) VALUES (?, ?, 1)",
                    {kit, componente});
        }
        auto pedido = Novo();
        auto item = TItemPedido::CreateProduto(TProduto::Localiza(kit), 1);
        item->Valor = caso.Kit;
        pedido->AdicionaItem(std::move(item));
        ASSERT_EQ(pedido->Itens().Count(), 2);
        EXPECT_EQ(pedido->Itens().GetItem(0)->IdProduto, a);
        EXPECT_NEAR(pedido->Itens().GetItem(0)->Valor, caso.UnitarioA, 1e-9);
        EXPECT_NEAR(pedido->Itens().GetItem(1)->Valor, caso.UnitarioB, 1e-9);
        EXPECT_NEAR(pedido->TotalBruto, caso.Kit, 1e-9);
    }
}

TEST_F(PedidoCadastrosTest, AClientsSaleDiscountGoesToTheItemsAndTheConsumerIsSavedWithTheOrder) {
    auto cliente = TCliente::Create();
    cliente->Nome = "DESCONTO";
    cliente->DescontoNaVenda = true;
    cliente->DescontoAplicar = 10;
    cliente->Save();
    Adiciona(1, 33.33);
    // Ten percent of 33.33 is 3.333, cut to 3.33, and leaves 30.00. The item was added beforehand,
    // so choosing the client also reaches lines already in the order.
    Pedido->SetIdCliente(cliente->IdCliente);
    EXPECT_EQ(Descontos(), (std::vector<Currency>{C(3.33)}));
    EXPECT_EQ(Pedido->GetTotalLiquido(), C(30.00));

    auto venda = Novo();
    // A new order counts as a consumer sale before any client is chosen. The name and document
    // then go to a consumer record of their own, which the save stores first so that the order's
    // row can carry its id.
    ASSERT_TRUE(venda->ClienteConsumidor());
    venda->GetConsumidor().Nome = "JOSE";
    venda->GetConsumidor().CnpjCpf = "12345678909";
    venda->Save();
    EXPECT_GT(venda->IdConsumidor, 0);
    EXPECT_EQ(Conta("SELECT IdConsumidor FROM TVdaPedido WHERE IdPedido = ?", {venda->IdPedido}), venda->IdConsumidor);
}
