// Service orders against the target: the service row saved and read back
// with its object, the situations each operation leads to, the forecast's
// stored time, the item operations that save the order, the copy of the
// served object and the events a save posts.
#include "domain/orders/UOrdemServico.h"

#include "domain/masterdata/UCliente.h"
#include "domain/masterdata/UNaturezaOperacao.h"
#include "domain/masterdata/UProduto.h"
#include "domain/orders/UComissionado.h"
#include "domain/orders/UComissoesDoItem.h"
#include "domain/orders/UItemPedido.h"
#include "domain/orders/UOrdemServicoTipos.h"
#include "domain/orders/UPedidoVenda.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/UParametros.h"
#include "foundation/UUsuario.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "tests/support/EventWaiter.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using TestSupport::Executa;
using namespace UOrdemServico;

// Runs the query with valores bound to its ? marks in order and gives back one value, so a query
// passed here should select a single column of a single row.
Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores);
}
// Meant for COUNT(*) queries: the value is read as an integer, so a test can compare it straight
// with a number of rows.
int Conta(const std::string& sql, const std::vector<Variant>& valores = {}) { return Valor(sql, valores).AsInteger(); }

// Operation 5 the service orders', 1 a sale; terms 1 in cash; client 1 the
// consumer, 5 the owner of object 3; object 2 the default one, 3 a car with
// a plate (model 4 "GOL" of brand 1 and type 1).
const char* const Cadastros =
    "INSERT INTO TEstNatureza (IdNatureza, Descricao, TipoOperacao, Ativa, MovimentaFinanceiro, "
    "MovimentaEstatistica, MovimentaEstoque) VALUES (5, 'ORDEM DE SERVICO', 5, 1, 'N', 'N', 'S');\n"
    "INSERT INTO TEstNatureza (IdNatureza, Descricao, TipoOperacao, Ativa, MovimentaFinanceiro, "
    "MovimentaEstatistica, MovimentaEstoque) VALUES (1, 'VENDA', 1, 1, 'S', 'S', 'S');\n"
    "INSERT INTO TVdaCondicao (IdCondicao, Descricao, Ativa, Tipo) VALUES (1, 'A VISTA', 'S', 0);\n"
    "INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo) VALUES (1, 'REVENDA', 0, 1, 'REV');\n"
    "INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (10, 1, 'GERAL');\n"
    "INSERT INTO TGerPessoa (IdPessoa, Nome, Ativo) VALUES (1, 'CONSUMIDOR', 'S');\n"
    "INSERT INTO TGerPessoa (IdPessoa, Nome, Ativo) VALUES (5, 'JOAO', 'S');\n"
    "INSERT INTO TOrdemMarca (IdMarca, Descricao) VALUES (1, 'VW');\n"
    "INSERT INTO TOrdemObjetoTipo (IdTipo, Descricao, IdCategoria) VALUES (1, 'CARRO', 2);\n"
    "INSERT INTO TOrdemModelo (IdModelo, Descricao, IdMarca, IdTipo) VALUES (4, 'GOL', 1, 1);\n"
    "INSERT INTO TOrdemObjeto (IdObjeto, IdModelo, IdCliente, Descricao, Generico, Placa) "
    "VALUES (2, 4, 1, 'OBJETO PADRAO', 'S', '');\n"
    "INSERT INTO TOrdemObjeto (IdObjeto, IdModelo, IdCliente, Descricao, Generico, Placa, NumPatrimonio) "
    "VALUES (3, 4, 5, 'GOL BRANCO', 'N', 'ABC1D23', 7);\n";

// GoogleTest builds a new fixture for each test, so the tests share no orders, products or
// parameters. The in-memory order is changed through its own methods, while Valor, Conta and
// SituacaoGravada read the tables behind it, which is how a test tells a stored change from one
// held in memory.
class OrdemServicoTest : public ::testing::Test {
protected:
    // The ids written here must exist in Cadastros. The sale and the service order get different
    // operations, 1 and 5, so a new order that took the sale's default would show up as IdNatureza
    // 1.
    void SetUp() override {
        GravaParametro(TParametroEnum::VdaNaturezaPadrao, 1);
        GravaParametro(TParametroEnum::VdaCondicaoPadrao, 1);
        GravaParametro(TParametroEnum::VdaClienteConsumidor, 1);
        GravaParametro(TParametroEnum::OrdNaturezaPadrao, 5);
        GravaParametro(TParametroEnum::OrdCondicaoPadrao, 1);
        GravaParametro(TParametroEnum::OrdObjetoPadrao, 2);
    }

    // A service order saved once: ABERTA and pending.
    std::unique_ptr<TOrdemServico> Gravada() {
        // The caller owns the order, and after the save its IdOrdem and IdPedido are filled, so
        // tests can address its rows directly.
        auto os = TOrdemServico::Create();
        os->Save();
        return os;
    }
    // The product of that id at that price, as the order sees it.
    static std::unique_ptr<TProduto> Produto(int32_t id, double preco) {
        // Built in memory without touching the target; Item writes the matching row. Subgroup 10
        // is the one Cadastros inserts.
        auto produto = TProduto::Create();
        produto->IdProduto = id;
        produto->Descricao = "PRODUTO " + std::to_string(id);
        produto->VarejoPreco = preco;
        produto->IdSubGrupo = 10;
        produto->UnidadeMedida.Fator = 1;
        return produto;
    }
    // An item of a new product at that price, added to the order.
    void Item(TOrdemServico& os, double preco) {
        // The counter is raised before use, so the first product is 101 and the next 102. A new id
        // on each call keeps the item from joining an earlier line, and UltimoProduto still names
        // the product afterwards for a test that wants to add it again.
        auto produto = Produto(++UltimoProduto, preco);
        // The product row goes in before the item is added, because adding the item saves the
        // order and its movement rows right away.
        Executa("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, VarejoPreco, IdSubGrupo) "
                "VALUES (?, ?, ?, ?, 10)",
                {produto->IdProduto, produto->IdProduto, produto->Descricao, preco});
        // The move leaves produto empty, so its fields have to be read for the insert above before
        // this line. The item is created with a quantity of 1.
        os.AdicionaItem(TItemPedido::CreateProduto(std::move(produto), 1));
    }
    // Reads the column and not the object, to show that a situation really reached the target. The
    // company is part of the condition because IdOrdem is counted within a company and may repeat
    // in another.
    std::string SituacaoGravada(int32_t idOrdem) {
        return Valor("SELECT Situacao FROM TOrdemServico WHERE Empresa = 1 AND IdOrdem = ?", {idOrdem}).AsString();
    }

    // Members are built in this order and destroyed in reverse: the database exists before the
    // services start and outlives them. Both are ready when SetUp writes the parameters.
    TestSupport::TargetDatabase Db{Cadastros};
    TestSupport::StartupServices Servicos;
    // The last product id used by Item.
    int32_t UltimoProduto = 100;
};

}  // namespace

// --- saving and loading ------------------------------------------------------

// A new order takes the service-order defaults; everything it holds is
// stored and comes back, read by the order's id or through the factory.
TEST_F(OrdemServicoTest, AServiceOrderSavesAndLoadsBackEqual) {
    // Set before the first save so that the service row can be checked for the user who wrote it.
    UsuarioAtual->IdUsuario = 3;
    // Ids are counted within the company.
    Executa("INSERT INTO TOrdemServico (Empresa, IdOrdem, IdPedido) VALUES (1, 7, 9000)");
    // Company 1 ends at 7, so the new order must become 8. If ids were counted across companies,
    // the 40 here would make it 41.
    Executa("INSERT INTO TOrdemServico (Empresa, IdOrdem, IdPedido) VALUES (2, 40, 9001)");

    // These values are checked before any save, so they come from creating the order: operation 5
    // and object 2 are the parameters set in SetUp, and the description is taken from that object.
    auto os = TOrdemServico::Create();
    EXPECT_EQ(os->Situacao, soAberta);
    EXPECT_EQ(os->Status, spPendente);
    EXPECT_EQ(os->TipoVenda, tvOrdemServico);
    EXPECT_EQ(os->IdNatureza, 5);
    EXPECT_EQ(os->ObjetoOS().IdObjeto, 2);
    EXPECT_EQ(os->DescricaoObjeto, "OBJETO PADRAO");

    // Replaces the default object 2, so the object read back can't be mistaken for the default a
    // new order starts with.
    os->ObjetoOS().Load(3);
    os->SetIdCliente(5);
    os->Prisma = 12;
    // The forecast has a time of day, unlike the two dates below, because its date and time are
    // stored in separate columns and joined again on loading.
    os->Previsao = SysUtils::EncodeDateTime(2025, 5, 10, 14, 30, 0, 0);
    os->Encerramento = SysUtils::EncodeDate(2025, 5, 12);
    os->Fechamento = SysUtils::EncodeDate(2025, 5, 13);
    os->Pertences = "ESTEPE";
    os->Defeito = "NAO LIGA";
    os->IdResponsavel = 8;
    os->IdMecanico = 9;
    os->Lacre = "L1";
    os->Selo = "S1";
    os->KM = "123456";
    // Differs from the object's own 'GOL BRANCO', so reading it back shows that the order keeps a
    // description of its own and does not take the object's again.
    os->DescricaoObjeto = "GOL DO JOAO";
    os->LocalizacaoObj = "BOX 2";
    // Five decimal places on purpose: rounding to cents or to four places on the way to the target
    // or back would break the exact comparison further down.
    os->Entrada = 10.00005;
    os->Save();
    EXPECT_EQ(os->IdOrdem, 8);
    EXPECT_EQ(os->ToString(), "Ordem de Serviço Nº 8");
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TOrdemServico WHERE Empresa = 1 AND IdOrdem = 8 AND IdUsuario = 3 "
                    "AND IdPedido = ? AND IdObjeto = 3",
                    {os->IdPedido}),
              1);

    // A second save updates the same row.
    os->Defeito = "NAO LIGA E FAZ BARULHO";
    // The count of 2 is the seeded order 7 plus this one; a second insert would make it 3.
    os->Save();
    EXPECT_EQ(os->IdOrdem, 8);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TOrdemServico WHERE Empresa = 1"), 2);

    // The order is read by two routes, directly into a TOrdemServico and through the factory, and
    // both results must pass the same checks.
    auto direto = TOrdemServico::Create();
    direto->Load(os->IdPedido);
    std::unique_ptr<TPedido> pelaFabrica = TPedidoFactory::CarregaPedido(os->IdPedido);
    // The factory hands back a TPedido, so the cast shows that it chose the service order class
    // for this sale. pelaFabrica keeps the ownership, and fabricada is valid only as long as it
    // lives. The assertion stops the test before a null pointer reaches the loop.
    auto* fabricada = dynamic_cast<TOrdemServico*>(pelaFabrica.get());
    ASSERT_NE(fabricada, nullptr);
    for (TOrdemServico* lida : {direto.get(), fabricada}) {
        EXPECT_EQ(lida->IdOrdem, 8);
        EXPECT_EQ(lida->IdPedido, os->IdPedido);
        EXPECT_EQ(lida->TipoVenda, tvOrdemServico);
        EXPECT_EQ(lida->Prisma, 12);
        EXPECT_EQ(lida->Situacao, soAberta);
        EXPECT_EQ(lida->Imagem, 0);
        EXPECT_EQ(lida->IdCliente, 5);
        EXPECT_EQ(lida->ClienteNome, "JOAO");
        // Date values count days, so a tolerance of 1e-8 is a little under a millisecond.
        EXPECT_NEAR(lida->Previsao.Value(), os->Previsao.Value(), 1e-8);
        EXPECT_NEAR(lida->Encerramento.Value(), os->Encerramento.Value(), 1e-8);
        EXPECT_EQ(lida->Fechamento.Value(), 0) << "written, never read back";
        EXPECT_EQ(lida->Pertences, "ESTEPE");
        EXPECT_EQ(lida->Defeito, "NAO LIGA E FAZ BARULHO");
        EXPECT_EQ(lida->IdResponsavel, 8);
        EXPECT_EQ(lida->IdMecanico, 9);
        EXPECT_EQ(lida->Lacre, "L1");
        EXPECT_EQ(lida->Selo, "S1");
        EXPECT_EQ(lida->KM, "123456");
        EXPECT_EQ(lida->ObjetoOS().IdObjeto, 3);
        EXPECT_EQ(lida->ObjetoOS().Placa, "ABC1D23");
        EXPECT_EQ(lida->DescricaoObjeto, "GOL DO JOAO");
        EXPECT_EQ(lida->LocalizacaoObj, "BOX 2");
        EXPECT_DOUBLE_EQ(lida->Entrada, 10.00005);
    }
    // The column is queried directly because loading an order leaves Fechamento at zero, so the
    // loaded object can't show that the value was written.
    EXPECT_NEAR(Valor("SELECT Fechamento FROM TOrdemServico WHERE IdOrdem = 8").AsDateTime().Value(),
                os->Fechamento.Value(), 1e-8);

    // Read again from the target, changes in memory are dropped.
    direto->Defeito = "MUDOU";
    direto->KM = "0";
    // Refresh reloads over the same object, so edits that were not saved are lost.
    direto->Refresh();
    EXPECT_EQ(direto->Defeito, "NAO LIGA E FAZ BARULHO");
    EXPECT_EQ(direto->KM, "123456");
}

// Loading a missing order, object, model or type throws ERecordNotFound with its own message, but
// loading a missing brand does not throw.
TEST_F(OrdemServicoTest, MissingRecordsAreNamedAndAMissingBrandIsSilent) {
    // A sale with no service row. Load takes the sale's id, 700, yet the message says 0: it names
    // the order's IdOrdem, which no service row has filled.
    Executa("INSERT INTO TVdaPedido (Empresa, IdPedido, TipoVenda, Status) VALUES (1, 700, 5, 1)");
    struct Caso {
        const char* Nome;
        std::function<void()> Carrega;
        const char* Mensagem;
    } casos[] = {
        {"order without a service row", [] { TOrdemServico::Create()->Load(700); },
         "Ordem de Serviço 0 não foi encontrada!"},
        {"service order", [] { TOrdemServico::Create()->CarregaOrdem(99); },
         "Ordem de Serviço 99 não foi encontrada!"},
        {"object", [] { TObjetoOS::Create()->Load(99); }, "Objeto 99 não encontrado"},
        {"model", [] { TModeloObjetoOS::Create()->Load(99); }, "Modelo 99 não cadastrado!"},
        {"type", [] { TTipoObjetoOS::Create()->Load(99); }, "Tipo de Objeto não encontrado. (Id: 99)"},
    };
    // A missing exception is recorded as a failure without ending the loop, so the remaining cases
    // still run. An exception of another type is not caught here and fails the test.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        try {
            caso.Carrega();
            ADD_FAILURE() << "no error";
        } catch (const ERecordNotFound& e) {
            EXPECT_EQ(e.Message(), caso.Mensagem);
        }
    }
    // A missing brand leaves the object with the id asked for and an empty description. The same
    // object can then load a brand that exists.
    auto marca = TMarcaObjetoOS::Create();
    marca->Load(99);
    EXPECT_EQ(marca->IdMarca, 99);
    EXPECT_EQ(marca->Descricao, "");
    marca->Load(1);
    EXPECT_EQ(marca->Descricao, "VW");
}

TEST_F(OrdemServicoTest, SavingWithAnOperationOfAnotherKindIsRefusedBeforeAnythingIsWritten) {
    // The new order starts with operation 5; operation 1 has TipoOperacao 1, a sale, where the
    // service orders' has 5.
    auto os = TOrdemServico::Create();
    os->SetIdNatureza(1);
    try {
        os->Save();
        ADD_FAILURE() << "no error";
    } catch (const DovException& e) {
        EXPECT_EQ(e.Message(), "Natureza da Ordem de Serviço configurada incorretamente nos parametros do sistema.");
    }
    // Cadastros inserts no sale and no order, so zero rows in both tables means the check ran
    // before the first write, and IdOrdem was not given out either.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TVdaPedido"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TOrdemServico"), 0);
    EXPECT_EQ(os->IdOrdem, 0);
}

// A service row that fails to be written leaves the order without an
// IdOrdem: the next save inserts the row instead of updating none.
TEST_F(OrdemServicoTest, AServiceRowThatFailsIsInsertedByTheNextSave) {
    // The exception has to be created before the trigger, whose body names it. The trigger refuses
    // an insert only when Defeito is 'RECUSE', so changing that one field lets the same order
    // through.
    Executa("CREATE EXCEPTION E_ORDEM_RECUSADA 'recusada'");
    Executa("CREATE TRIGGER TORDEMSERVICO_RECUSA FOR TOrdemServico BEFORE INSERT AS "
            "BEGIN IF (NEW.Defeito = 'RECUSE') THEN EXCEPTION E_ORDEM_RECUSADA; END");
    auto os = TOrdemServico::Create();
    os->Defeito = "RECUSE";
    EXPECT_THROW(os->Save(), EDatabaseError);
    EXPECT_EQ(os->IdOrdem, 0);
    // The failed save got as far as the sale, so the order has an IdPedido but no IdOrdem. IdOrdem
    // must stay 0 here: with a number left in it, the next save would update a row that does not
    // exist, and the count at the end would be 0.
    ASSERT_NE(os->IdPedido, 0) << "the sale was written before the row";
    os->Defeito = "ACEITE";
    os->Save();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TOrdemServico WHERE IdPedido = ? AND Defeito = 'ACEITE'", {os->IdPedido}),
              1);
}

// A forecast without a time is stored 8.64 seconds after midnight; any
// other keeps its time.
TEST_F(OrdemServicoTest, TheForecastIsStoredWithAtLeastATenThousandthOfADay) {
    // The expected hour is a fraction of a day: 14:30 is 14.5 / 24, about 0.6042, while midnight
    // becomes 0.0001.
    struct Caso {
        int Hora, Minuto;
        double HoraGravada;  // fraction of a day
    } casos[] = {
        {0, 0, 0.0001},
        {14, 30, 14.5 / 24},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Hora);
        auto os = TOrdemServico::Create();
        os->Previsao = SysUtils::EncodeDateTime(2025, 5, 10, caso.Hora, caso.Minuto, 0, 0);
        os->Save();
        EXPECT_NEAR(Valor("SELECT PrevisaoHora FROM TOrdemServico WHERE IdOrdem = ?", {os->IdOrdem})
                        .AsDateTime()
                        .Value(),
                    caso.HoraGravada, 1e-9);
        // The minimum goes into the time column alone; the date column holds the plain day in both
        // cases.
        EXPECT_NEAR(Valor("SELECT PrevisaoData FROM TOrdemServico WHERE IdOrdem = ?", {os->IdOrdem})
                        .AsDateTime()
                        .Value(),
                    SysUtils::EncodeDate(2025, 5, 10).Value(), 1e-9);
        auto lida = TOrdemServico::Create();
        lida->CarregaOrdem(os->IdOrdem);
        // Loading adds the two columns, so a forecast saved at midnight comes back as 00:00:08.64
        // and does not equal the value that was set.
        EXPECT_NEAR(lida->Previsao.Value(), SysUtils::EncodeDate(2025, 5, 10).Value() + caso.HoraGravada, 1e-8);
    }
}

// The stored name is matched without regard to case; a name that is none
// of the six is kept and written back as it was until a situation is set.
TEST_F(OrdemServicoTest, AStoredSituationNameGivesItsCodeAndImage) {
    // The code and the image are matched differently: 'executando' gives soExecutando like the
    // capitals do, but its image is 0 where 'EXECUTANDO' has 1. FINALIZADA and an unknown name
    // also have image 0, the same as ABERTA, so the image alone does not tell the situation.
    struct Caso {
        const char* Gravada;
        uint8_t Situacao;
        int Imagem;
    } casos[] = {
        {"ABERTA", soAberta, 0},         {"EXECUTANDO", soExecutando, 1}, {"executando", soExecutando, 0},
        {"ENCERRADA", soEncerrada, 2},   {"FINALIZADA", soFinalizada, 0}, {"REGISTRADA", soRegistrada, 4},
        {"CANCELADA", soCancelada, 8},   {"EM ESPERA", soDesconhecida, 0},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Gravada);
        auto os = Gravada();
        // The name is written straight to the column because AtualizaSituacao takes a code, which
        // could not give lower case or an unknown name. The order is then read into a new object,
        // so nothing held by the saved one can hide the change.
        Executa("UPDATE TOrdemServico SET Situacao = ? WHERE IdOrdem = ?", {caso.Gravada, os->IdOrdem});
        auto lida = TOrdemServico::Create();
        lida->CarregaOrdem(os->IdOrdem);
        EXPECT_EQ(lida->Situacao, caso.Situacao);
        EXPECT_EQ(lida->Imagem, caso.Imagem);
        // An order loaded with 'EM ESPERA' keeps that text through a save. Once AtualizaSituacao
        // sets a known code, the next save writes that code's name in its place.
        if (caso.Situacao == soDesconhecida) {
            lida->Save();
            EXPECT_EQ(SituacaoGravada(os->IdOrdem), caso.Gravada);
            lida->AtualizaSituacao(soExecutando);
            lida->Save();
            EXPECT_EQ(SituacaoGravada(os->IdOrdem), "EXECUTANDO");
        }
    }
}

// --- situations --------------------------------------------------------------

// Each operation from a situation and an order status: refused with its
// message, or the situation (written at once) and the status it leads to.
TEST_F(OrdemServicoTest, SituationChangesFollowTheTransitionsTable) {
    using TOperacao = std::function<void(TOrdemServico&)>;
    // ValidaAbertura does more than check: when the order may be reopened, it also moves it to
    // soExecutando with status spPendente.
    const TOperacao reabre = [](TOrdemServico& os) { os.ValidaAbertura(); };
    const TOperacao cancela = [](TOrdemServico& os) { os.Cancela("DESISTIU"); };
    const TOperacao anula = [](TOrdemServico& os) { os.AnulaCancelamento(); };
    const TOperacao cancelaRegistro = [](TOrdemServico& os) { os.CancelaRegistro(); };
    // Builds an operation that sets one status. The code is captured by value, so it is still
    // there when the table's operation runs after this call has returned.
    const auto status = [](uint8_t s) { return TOperacao([s](TOrdemServico& os) { os.SetStatus(s); }); };
    // De and StatusDe are the starting pair, Situacao and Status the pair expected afterwards. A
    // refused case expects its starting pair again, since a refusal must change nothing. Setting
    // spPendente is the one status case that leaves the situation as it was: soFinalizada stays
    // soFinalizada.
    struct Caso {
        const char* Nome;
        uint8_t De;
        uint8_t StatusDe;
        TOperacao Operacao;
        const char* Recusa;  // nullptr: allowed
        uint8_t Situacao;
        uint8_t Status;
    } casos[] = {
        {"reopen closed", soEncerrada, spPendente, reabre, nullptr, soExecutando, spPendente},
        {"reopen finished", soFinalizada, spAguardandoRegistro, reabre, nullptr, soExecutando, spPendente},
        {"reopen executing", soExecutando, spPendente, reabre,
         "Não foi possível reabrir !!!\r\nMotivo: Ordem de serviço não está encerrada.", soExecutando, spPendente},
        {"cancel open", soAberta, spPendente, cancela, nullptr, soCancelada, spCancelada},
        {"cancel registered", soRegistrada, spRegistrada, cancela,
         "Não foi possível cancelar !!!\r\nMotivo: Ordem de serviço registrada.", soRegistrada, spRegistrada},
        {"undo cancelling without items", soCancelada, spCancelada, anula, nullptr, soAberta, spPendente},
        {"undo cancelling of an open order", soAberta, spPendente, anula,
         "Não foi possível anular o cancelamento !!!\r\nMotivo: Ordem de serviço não esta cancelada.", soAberta,
         spPendente},
        {"awaiting registration", soExecutando, spPendente, status(spAguardandoRegistro), nullptr, soFinalizada,
         spAguardandoRegistro},
        {"registered", soExecutando, spAguardandoRegistro, status(spRegistrada), nullptr, soRegistrada, spRegistrada},
        {"cancelled", soExecutando, spPendente, status(spCancelada), nullptr, soCancelada, spCancelada},
        {"pending", soFinalizada, spAguardandoRegistro, status(spPendente), nullptr, soFinalizada, spPendente},
        {"registration cancelled", soRegistrada, spRegistrada, cancelaRegistro, nullptr, soEncerrada,
         spAguardandoRegistro},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        auto os = Gravada();
        // The starting status goes in through GravaStatus because SetStatus also moves the
        // situation: spAguardandoRegistro would lead to soFinalizada, while the "registered" case
        // has to start from soExecutando with that status. The situation is then set on its own.
        os->GravaStatus(caso.StatusDe);
        os->AtualizaSituacao(caso.De);
        if (caso.Recusa != nullptr) {
            try {
                caso.Operacao(*os);
                ADD_FAILURE() << "no error";
            } catch (const DovException& e) {
                EXPECT_EQ(e.Message(), caso.Recusa);
            }
        } else {
            caso.Operacao(*os);
        }
        // Checked after refusals and allowed operations alike. No Save is called in between, so
        // the stored name matches only if the operation wrote it itself.
        EXPECT_EQ(os->Situacao, caso.Situacao);
        EXPECT_EQ(SituacaoGravada(os->IdOrdem), NomeSituacao(caso.Situacao));
        EXPECT_EQ(os->Status, caso.Status);
    }
}

// Cancelling the registration zeroes the service row's entry and ends in
// the situation the automatic cancelling asks for.
TEST_F(OrdemServicoTest, CancellingTheRegistrationClosesOrCancelsAndZeroesTheEntry) {
    // The parameter decides where the order ends: without automatic cancelling it is closed and
    // waits for registration again, with it both situation and status become cancelled.
    struct Caso {
        bool CancelaAutomatico;
        uint8_t Situacao;
        uint8_t Status;
    } casos[] = {
        {false, soEncerrada, spAguardandoRegistro},
        {true, soCancelada, spCancelada},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.CancelaAutomatico);
        GravaParametro(TParametroEnum::VdaCancelaPedidoAutomatico, caso.CancelaAutomatico);
        auto os = TOrdemServico::Create();
        // An entry other than zero, so that the zero found later is the work of CancelaRegistro.
        os->Entrada = 12.5;
        os->Save();
        // Setting the status is enough to register the order and store the situation. The
        // assertion makes sure the cancelling below really starts from a registered order.
        os->SetStatus(spRegistrada);
        ASSERT_EQ(SituacaoGravada(os->IdOrdem), "REGISTRADA");
        os->CancelaRegistro();
        EXPECT_EQ(os->Situacao, caso.Situacao);
        EXPECT_EQ(os->Status, caso.Status);
        EXPECT_EQ(os->Entrada, 0);
        EXPECT_EQ(SituacaoGravada(os->IdOrdem), NomeSituacao(caso.Situacao));
        EXPECT_EQ(Valor("SELECT Entrada FROM TOrdemServico WHERE IdOrdem = ?", {os->IdOrdem}).AsDouble(), 0);
    }
}

// --- items -------------------------------------------------------------------

// The first item of a new order writes the order and its service row and
// makes it EXECUTANDO; undoing a cancelling then finds its movement and
// goes back to EXECUTANDO; a removed item's rows go and the removal is told.
TEST_F(OrdemServicoTest, ItemsSaveTheOrderAndMoveItsSituation) {
    auto os = TOrdemServico::Create();
    // No Save is called in this part of the test: the order gets its IdOrdem and its rows through
    // the adding of the item alone.
    Item(*os, 10.00005);
    ASSERT_NE(os->IdOrdem, 0);
    EXPECT_EQ(os->Situacao, soExecutando);
    EXPECT_EQ(SituacaoGravada(os->IdOrdem), "EXECUTANDO");
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdPedido = ?", {os->IdPedido}), 1);

    // The second item adds a movement but no second service row, as the order now has an IdOrdem
    // and is updated.
    Item(*os, 5);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdPedido = ?", {os->IdPedido}), 2);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TOrdemServico"), 1);

    os->Cancela("DESISTIU");
    EXPECT_EQ(os->Situacao, soCancelada);
    // With items, undoing the cancelling leads to EXECUTANDO; the order without items in the
    // transitions table goes back to ABERTA.
    os->AnulaCancelamento();
    EXPECT_EQ(os->Situacao, soExecutando);
    EXPECT_EQ(SituacaoGravada(os->IdOrdem), "EXECUTANDO");

    std::vector<int> removidos;
    // The callback gets the item's index, counted from zero, so removing the second of two items
    // must report 1, and must report it once.
    os->OnItemRemovido = [&](TPedido&, int indice) { removidos.push_back(indice); };
    // Changed in memory and not saved here, so finding it in the service row below shows that
    // RemoveItem saves the whole order and not just the items.
    os->Defeito = "SALVO NA REMOCAO";
    os->RemoveItem(*os->Itens().GetItem(1));
    EXPECT_EQ(removidos, std::vector<int>{1});
    EXPECT_EQ(os->Itens().Count(), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdPedido = ?", {os->IdPedido}), 1);
    EXPECT_EQ(Valor("SELECT Defeito FROM TOrdemServico WHERE IdOrdem = ?", {os->IdOrdem}).AsString(),
              "SALVO NA REMOCAO");
}

// A product added again at the same price joins its line, and the order
// is saved with the line's new quantity.
TEST_F(OrdemServicoTest, AnItemMergedIntoItsLineSavesTheOrder) {
    auto os = TOrdemServico::Create();
    Item(*os, 20);
    // A second product object with the same id and price, and a quantity of 2. It joins the line
    // that holds 1, so there is still one line, with 1 + 2 = 3, and the movement row must show 3
    // as well.
    os->AdicionaItem(TItemPedido::CreateProduto(Produto(UltimoProduto, 20), 2));
    ASSERT_EQ(os->Itens().Count(), 1);
    EXPECT_DOUBLE_EQ(os->Itens().GetItem(0)->Qtde, 3);
    EXPECT_DOUBLE_EQ(Valor("SELECT Qtde FROM TEstProdutoMovimento WHERE IdPedido = ?", {os->IdPedido}).AsDouble(), 3);
}

// Both kinds of save are covered with one order: the first pass inserts it and the second updates
// it, and each must post both events.
TEST_F(OrdemServicoTest, EverySavePostsTheOrdersThenTheProductsEvent) {
    auto os = TOrdemServico::Create();
    for (const char* vez : {"inserting", "updating"}) {
        SCOPED_TRACE(vez);
        // The waiters have to be listening before Save, or an event posted earlier would be
        // missed. They are made again in each pass, so an event from the first save is not counted
        // in the second.
        TestSupport::TEventWaiter ordens(Db.Path(), "REFRESH_ORDENS");
        TestSupport::TEventWaiter produtos(Db.Path(), "REFRESH_PRODUTOS");
        os->Save();
        EXPECT_EQ(ordens.Received(std::chrono::seconds(10)), 1u);
        EXPECT_EQ(produtos.Received(std::chrono::seconds(10)), 1u);
    }
}

// --- the copy ----------------------------------------------------------------

// The copy takes the object; an object other than the default one brings
// its owner as the client, its plate and asset number as the additional
// information.
TEST_F(OrdemServicoTest, ACopyTakesTheObjectItsOwnerAndItsPlate) {
    // The plate and asset number here replace those loaded with the object, so object 3, stored
    // with asset 7, can also stand for one without it. An asset number of 0 leaves its line out of
    // the text. For default object 2 the origin's own information is kept.
    struct Caso {
        const char* Nome;
        int32_t IdObjeto;
        const char* Placa;
        int32_t Patrimonio;
        int32_t Cliente;
        const char* Informacao;
    } casos[] = {
        {"plate and asset", 3, "ABC1D23", 7, 5, "Placa: ABC1D23\r\nNumero Patrimonio: 7"},
        {"plate only", 3, "ABC1D23", 0, 5, "Placa: ABC1D23"},
        {"default object", 2, "", 0, 1, "DA ORIGEM"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        auto origem = TOrdemServico::Create();
        // The origin is not given client 5 anywhere, so the 5 expected in the copy comes from the
        // owner of object 3. The text 'DA ORIGEM' is there to show whether the copy replaced the
        // information or kept it.
        origem->ObjetoOS().Load(caso.IdObjeto);
        origem->ObjetoOS().Placa = caso.Placa;
        origem->ObjetoOS().NumPatrimonio = caso.Patrimonio;
        origem->Inf_Adicionais = "DA ORIGEM";
        origem->Defeito = "RUIDO";
        origem->KM = "900";
        origem->Entrada = 3.5;
        origem->Lacre = "L9";
        origem->Save();

        auto copia = TOrdemServico::Create();
        copia->Assign(*origem);
        EXPECT_EQ(copia->ObjetoOS().IdObjeto, caso.IdObjeto);
        EXPECT_EQ(copia->IdCliente, caso.Cliente);
        EXPECT_EQ(copia->Inf_Adicionais, caso.Informacao);
        // The copy carries the origin's order number too, so after Assign both objects name the
        // same service order.
        EXPECT_EQ(copia->IdOrdem, origem->IdOrdem);
        EXPECT_EQ(copia->Defeito, "RUIDO");
        EXPECT_EQ(copia->KM, "900");
        EXPECT_EQ(copia->Entrada, 3.5);
        EXPECT_EQ(copia->Lacre, "L9");
        EXPECT_EQ(copia->DescricaoObjeto, origem->DescricaoObjeto);
    }
}

// --- seller and deletion -------------------------------------------------------

// The service order takes the seller for itself; its items keep theirs (a
// sale gives the new seller to every item).
TEST_F(OrdemServicoTest, TheSellerIsTheOrdersAloneAndTheItemsKeepTheirs) {
    // The seller has to exist in the target, because the order is asked for the seller's record
    // and name below, not just for the id.
    Executa("INSERT INTO TVdaComissionado (Empresa, IdComissionado, Nome, Ativo) VALUES (1, 3, 'JOSE', 'S')");
    auto os = TOrdemServico::Create();
    Item(*os, 20);
    TItemPedido& item = *os->Itens().GetItem(0);
    // The item's commissions are counted before the seller changes; the same number afterwards
    // shows that the order did not pass the new seller on to its item.
    const int antes = item.GetComissoes().Count();
    os->SetIdComissionado(3);
    EXPECT_EQ(os->IdComissionado, 3);
    ASSERT_NE(os->GetComissionado(), nullptr);
    EXPECT_EQ(os->GetComissionado()->Nome, "JOSE");
    EXPECT_EQ(item.GetComissoes().Count(), antes);
}

// An order marked for deletion takes its service row and its order rows.
TEST_F(OrdemServicoTest, AnOrderMarkedForDeletionTakesItsServiceRowAndItsOrder) {
    // A second order that must survive: it shows that the deletion is limited to the rows of the
    // order being deleted.
    auto fica = Gravada();
    auto os = TOrdemServico::Create();
    Item(*os, 20);
    // Deletion goes through Save as well, chosen by the state. The object keeps its IdPedido
    // afterwards, and the counts below use it to look for leftover rows.
    os->State = rsDeleting;
    os->Save();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TOrdemServico"), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TOrdemServico WHERE IdOrdem = ?", {fica->IdOrdem}), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TVdaPedido WHERE IdPedido = ?", {os->IdPedido}), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdPedido = ?", {os->IdPedido}), 0);
}
