// Sale returns against the target: a new return's defaults, its checks with
// amounts worked out by hand, its save, the payment's rows, registering with
// instalments settled (and the bank slips renewed), cancelling a return and
// cancelling its registration.
#include "domain/orders/UDevolucaoVenda.h"

#include "domain/finance/UBaixaDeContaReceber.h"
#include "domain/masterdata/UCliente.h"
#include "domain/masterdata/UNaturezaOperacao.h"
#include "domain/masterdata/UProduto.h"
#include "domain/orders/UItemPedido.h"
#include "domain/orders/UPedidoVenda.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/UParametros.h"
#include "platform/SysUtils.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using TestSupport::Executa;

Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores);
}

// Two decimals and a point, whatever the process separator.
std::string Centavos(double valor) {
    std::string texto = SysUtils::FormatFloat("0.00", valor);
    for (char& c : texto) {
        if (c == ',') {
            c = '.';
        }
    }
    return texto;
}

// Operation 1 a sale moving stock, finance and statistics, 6 the return
// (moving none of them), 9 a shipment moving nothing; client 1 is the
// consumer, 5 and 7 (inactive) others; boletos of document type 5 through
// the Sicredi collection of account 1.
const char* const Cadastros =
    "INSERT INTO TEstNatureza (IdNatureza, Descricao, TipoOperacao, Ativa, MovimentaFinanceiro, "
    "MovimentaEstatistica, MovimentaEstoque) VALUES (1, 'VENDA', 1, 1, 'S', 'S', 'S');\n"
    "INSERT INTO TEstNatureza (IdNatureza, Descricao, TipoOperacao, Ativa, MovimentaFinanceiro, "
    "MovimentaEstatistica, MovimentaEstoque) VALUES (6, 'DEVOLUCAO', 6, 1, 'N', 'N', 'N');\n"
    "INSERT INTO TEstNatureza (IdNatureza, Descricao, TipoOperacao, Ativa, MovimentaFinanceiro, "
    "MovimentaEstatistica, MovimentaEstoque) VALUES (9, 'REMESSA', 9, 1, 'N', 'N', 'N');\n"
    "INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo) VALUES (1, 'REVENDA', 0, 1, 'REV');\n"
    "INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (10, 1, 'GERAL');\n"
    "INSERT INTO TVdaCondicao (IdCondicao, Descricao, Ativa, Tipo) VALUES (1, 'A VISTA', 'S', 0);\n"
    "INSERT INTO TVdaCondicao (IdCondicao, Descricao, Ativa, Tipo) VALUES (3, 'DEVOLUCAO', 'S', 0);\n"
    "INSERT INTO TGerPessoa (IdPessoa, Nome, Ativo) VALUES (1, 'CONSUMIDOR', 'S');\n"
    "INSERT INTO TGerPessoa (IdPessoa, Nome, Ativo) VALUES (5, 'JOAO', 'S');\n"
    "INSERT INTO TGerPessoa (IdPessoa, Nome, Ativo) VALUES (7, 'INATIVO', 'N');\n"
    "UPDATE TCtaConta SET Banco = '748', Agencia = '0165', AgenciaDigito = '02' WHERE IdConta = 1;\n"
    "INSERT INTO TRecDocumentoTipo (Empresa, IdTipo, Descricao, EmiteBoleto) VALUES (1, 5, 'BOLETO', 'S');\n"
    "INSERT INTO TCtaContaCobranca (Empresa, IdConta, IdTipoDocumento, BoletoCedenteCodigoCedente, "
    "PercentualJuros, PercentualMulta, LayoutArqRemessa, Mensagem, BoletoNossoNumero) "
    "VALUES (1, 1, 5, '00623', 1, 2, '400', 'Nao receber apos 30 dias', 0);\n";

class DevolucaoVendaTest : public ::testing::Test {
protected:
    void SetUp() override {
        GravaParametro(TParametroEnum::VdaNaturezaPadrao, 1);
        GravaParametro(TParametroEnum::VdaCondicaoPadrao, 1);
        GravaParametro(TParametroEnum::VdaClienteConsumidor, 1);
        GravaParametro(TParametroEnum::VdaDevNaturezaPadrao, 6);
        GravaParametro(TParametroEnum::VdaDevCondicaoPadrao, 3);
    }

    // A stored sale of client 5 by that operation, in that status; its id.
    int32_t Venda(uint8_t status, int32_t natureza = 1, const char* estatistica = "S") {
        static int32_t id = 700;
        Executa("INSERT INTO TVdaPedido (Empresa, IdPedido, TipoVenda, Status, IdNatureza, IdCliente, ClienteNome, "
                "MovimentaEstatistica) VALUES (1, ?, 1, ?, ?, 5, 'JOAO', ?)",
                {++id, int(status), natureza, std::string(estatistica)});
        return id;
    }
    // A new return of the sale for client 5.
    std::unique_ptr<TDevolucaoVenda> Devolucao(int32_t idVenda) {
        auto devolucao = TDevolucaoVenda::Create();
        devolucao->IdPedidoOrigem = idVenda;
        devolucao->SetIdCliente(5);
        return devolucao;
    }
    // An item of a new product of that price, added to the order.
    void Item(TPedido& pedido, double preco, double qtde = 1) {
        auto produto = TProduto::Create();
        produto->IdProduto = ++UltimoProduto;
        produto->Descricao = "PRODUTO " + std::to_string(UltimoProduto);
        produto->VarejoPreco = preco;
        produto->IdSubGrupo = 10;
        produto->UnidadeMedida.Fator = 1;
        Executa("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, VarejoPreco, IdSubGrupo) "
                "VALUES (?, ?, ?, ?, 10)",
                {produto->IdProduto, produto->IdProduto, produto->Descricao, preco});
        pedido.AdicionaItem(TItemPedido::CreateProduto(std::move(produto), qtde));
        pedido.CalculaTotais();
    }
    // A valid receivable document of client 5 for the order, under that
    // registration; its id.
    int32_t Documento(int32_t idPedido, int32_t idRegistro, const char* valido = "S") {
        static int32_t id = 300;
        Executa("INSERT INTO TRecDocumento (Empresa, IdDocumento, IdTipo, IdCliente, Emissao, Valor, IdPedido, "
                "IdRegistro, QtdeParcela, Valido) VALUES (1, ?, 5, 5, '2026-03-10', 0, ?, ?, 1, ?)",
                {++id, idPedido, idRegistro, std::string(valido)});
        return id;
    }
    // An instalment of the document, of boleto type 5, due on 20/05/2026;
    // its id.
    int32_t Parcela(int32_t idDocumento, double valor, const char* valido = "S") {
        static int32_t id = 900;
        Executa("INSERT INTO TRecParcela (Empresa, IdParcela, IdDocumento, IdTipoDocumento, IdCliente, Parcela, "
                "Vencimento, Valor, Valido) VALUES (1, ?, ?, 5, 5, 1, '2026-05-20', ?, ?)",
                {++id, idDocumento, valor, std::string(valido)});
        return id;
    }
    // A boleto of the instalment, after every other.
    void Boleto(int32_t idParcela, int situacao, double valor) {
        Executa("INSERT INTO TCobBoleto (Empresa, IdBoleto, IdTipoDocumento, IdParcela, Valor, Situacao, Origem) "
                "SELECT 1, COALESCE(MAX(IdBoleto), 0) + 1, 5, ?, ?, ?, 'NOR' FROM TCobBoleto",
                {idParcela, valor, situacao});
    }
    // A stored sale of client 5 with one item of 100.00 (a movement row),
    // then put in that status; its id.
    int32_t VendaComItem(uint8_t status) {
        auto venda = TPedidoVenda::Create();
        venda->SetIdCliente(5);
        Item(*venda, 100);
        venda->Save();
        Executa("UPDATE TVdaPedido SET Status = ? WHERE Empresa = 1 AND IdPedido = ?", {int(status), venda->IdPedido});
        return venda->IdPedido;
    }
    // The instalment's boletos as "situation:value" in id order.
    std::string Boletos(int32_t idParcela) {
        IQueryPtr q = NewQuery();
        q->SQL().SetText("SELECT Situacao, Valor FROM TCobBoleto WHERE Empresa = 1 AND IdParcela = :IdParcela "
                         "ORDER BY IdBoleto");
        q->ParamByName("IdParcela").SetAsInteger(idParcela);
        q->Open();
        std::string texto;
        for (; !q->Eof(); q->Next()) {
            texto += (texto.empty() ? "" : " ") + q->FieldByName("Situacao").AsString() + ":" +
                     Centavos(q->FieldByName("Valor").AsFloat());
        }
        return texto;
    }
    int Status(int32_t idPedido) {
        return Valor("SELECT Status FROM TVdaPedido WHERE Empresa = 1 AND IdPedido = ?", {idPedido}).AsInteger();
    }
    static std::unique_ptr<TBaixaDeParcela> Abatida(int32_t idParcela, double pendente, double valor) {
        auto p = TBaixaDeParcela::Create();
        p->IdParcela = idParcela;
        p->ValorPendente = Currency(pendente);
        p->Baixa.ValorBaixado = Currency(valor);
        p->Data = SysUtils::Date();
        return p;
    }

    TestSupport::TargetDatabase Db{Cadastros};
    TestSupport::StartupServices Servicos;
    int32_t UltimoProduto = 100;
};

}  // namespace

// A new return waits for its registration with the return's operation; it
// keeps the order's terms (the return's own terms are never applied), pays
// back through a payment of kind 2 settling "DEVOLUCAO", and takes any
// client, inactive too, without its terms.
TEST_F(DevolucaoVendaTest, ANewReturnHasTheReturnsDefaults) {
    auto devolucao = TDevolucaoVenda::Create();
    EXPECT_EQ(devolucao->TipoVenda, tvDevolucaoVenda);
    EXPECT_EQ(devolucao->Status, spAguardandoRegistro);
    EXPECT_EQ(devolucao->IdNatureza, 6);
    EXPECT_EQ(devolucao->IdCondicao, 1);
    EXPECT_EQ(devolucao->IdCliente, 1);
    TPagamentoDevolucao* pagamento = devolucao->GetPagamento();
    ASSERT_NE(pagamento, nullptr);
    EXPECT_EQ(pagamento->Tipo, UFinanceiro::tfiDevolucaoVenda);
    EXPECT_EQ(pagamento->Baixa().Origem, "DEVOLUCAO");
    devolucao->SetIdCondicao(3);
    EXPECT_EQ(devolucao->IdCondicao, 1);

    int notificacoes = 0;
    devolucao->OnClienteAlterado = [&](TPedido&, TCliente& cliente) {
        ++notificacoes;
        EXPECT_EQ(cliente.IdCliente, 7);
    };
    devolucao->SetIdCliente(7);
    EXPECT_EQ(devolucao->IdCliente, 7);
    EXPECT_EQ(devolucao->ClienteNome, "INATIVO");
    EXPECT_EQ(devolucao->GetCliente()->IdCliente, 7);
    EXPECT_EQ(notificacoes, 1);

    devolucao->Status = spPendente;
    devolucao->IdPedidoOrigem = 55;
    devolucao->Limpa();
    EXPECT_EQ(devolucao->Status, spAguardandoRegistro);
    EXPECT_EQ(devolucao->IdPedidoOrigem, 0);
    EXPECT_EQ(devolucao->IdCliente, 1);
    EXPECT_EQ(devolucao->TipoVenda, tvDevolucaoVenda);
}

// Two items of 25.00 are 50.00 to give back; the informed amounts must add
// up to it to the cent, and only a named client may get a credit.
TEST_F(DevolucaoVendaTest, TheInformedAmountsMustAddUpToTheAmountToReturn) {
    const char* const Diferente = "O total informado não confere com total a devolver";
    const char* const Consumidor = "É necessário informar um cliente diferente de CONSUMIDOR";
    struct Caso {
        const char* Nome;
        int32_t Cliente;
        double Credito, Abatidas, SemMovimento, Dinheiro;
        std::vector<std::string> Erros;
    } casos[] = {
        {"credit of all", 5, 50, 0, 0, 0, {}},
        {"credit short", 5, 40, 0, 0, 0, {Diferente}},
        {"settled and no movement", 5, 0, 30, 20, 0, {}},
        {"cash and credit", 5, 40, 0, 0, 10, {}},
        {"too much", 5, 50, 0, 0, 0.01, {Diferente}},
        {"short by under half a cent", 5, 49.996, 0, 0, 0, {}},
        {"short by over half a cent", 5, 49.994, 0, 0, 0, {Diferente}},
        {"consumer with credit", 1, 50, 0, 0, 0, {Consumidor}},
        {"consumer without movement", 1, 0, 0, 50, 0, {}},
        {"consumer with credit short", 1, 10, 0, 0, 0, {Consumidor, Diferente}},
    };
    const int32_t venda = Venda(spRegistrada);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        auto devolucao = Devolucao(venda);
        devolucao->SetIdCliente(caso.Cliente);
        Item(*devolucao, 25, 2);
        TPagamentoDevolucao& pagamento = *devolucao->GetPagamento();
        EXPECT_EQ(pagamento.Valor, Currency(50));
        pagamento.ValorCreditoConcedido = Currency(caso.Credito);
        pagamento.ValorParcelasAbatidas = Currency(caso.Abatidas);
        pagamento.ValorSemMovimento = Currency(caso.SemMovimento);
        pagamento.ValorDinheiroCaixa = Currency(caso.Dinheiro);
        EXPECT_EQ(devolucao->Validate(), caso.Erros.empty());
        std::vector<std::string> erros;
        for (int i = 0; i < devolucao->ErrorList().Count(); ++i) {
            erros.push_back(devolucao->ErrorList().GetItem(i).Message);
        }
        EXPECT_EQ(erros, caso.Erros);
    }
}

// When the return moves finance (as its sale does) and something is
// informed, the net total and the informed total, each to cents by ABNT NBR
// 5891 (a 5 followed by nothing goes to the even neighbour), must agree.
TEST_F(DevolucaoVendaTest, RegisteringComparesTheTotalsRoundedByABNT) {
    const char* const Erro = "Existe erro no total financeiro do pedido. Verifique !!!";
    struct Caso {
        int32_t Natureza;
        double Liquido, Informado;
        bool Pode;
    } casos[] = {
        {1, 50.125, 50.12, true},     // 50.125 -> 50.12
        {1, 50.125, 50.13, false},
        {1, 50.12501, 50.13, true},   // a fifth decimal above the half
        {1, 50.135, 50.14, true},     // 50.135 -> 50.14
        {1, 50.12, 50.125, true},     // the informed total is rounded too
        {1, 50.00, 0, true},          // nothing informed
        {9, 50.00, 10, true},         // the sale moves no finance
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.Liquido) + " / " + std::to_string(caso.Informado));
        auto devolucao = Devolucao(Venda(spRegistrada, caso.Natureza));
        devolucao->TotalLiquido = caso.Liquido;
        devolucao->GetPagamento()->ValorSemMovimento = Currency(caso.Informado);
        std::string mensagem;
        EXPECT_EQ(devolucao->PodeSerRegistrado(mensagem), caso.Pode);
        EXPECT_EQ(mensagem, caso.Pode ? "" : Erro);
    }
}

// The return's row takes its movement flags from the returned sale (stock
// from the sale's operation, finance as the sale moves it, statistics as
// the sale stored them); its items are written only while it waits for or
// has its registration, and a second save writes them once.
TEST_F(DevolucaoVendaTest, TheSaveFollowsTheSaleAndWritesTheItemsOfReturnsToRegister) {
    struct Caso {
        uint8_t Status;
        int32_t Natureza;
        const char* Estatistica;
        const char* Flags;  // stock, finance, statistics
        int Itens;
    } casos[] = {
        {spAguardandoRegistro, 1, "N", "SSN", 1},
        {spRegistrada, 1, "S", "SSS", 1},
        {spPendente, 9, "S", "NNS", 0},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(int(caso.Status));
        auto devolucao = Devolucao(Venda(spRegistrada, caso.Natureza, caso.Estatistica));
        Item(*devolucao, 12.5);
        devolucao->Status = caso.Status;
        devolucao->Save();
        devolucao->Save();
        ASSERT_GT(devolucao->IdPedido, 0);
        EXPECT_EQ(Valor("SELECT MovimentaEstoque || MovimentaFinanceiro || MovimentaEstatistica FROM TVdaPedido "
                        "WHERE Empresa = 1 AND IdPedido = ?",
                        {devolucao->IdPedido})
                      .AsString(),
                  caso.Flags);
        EXPECT_EQ(Valor("SELECT TipoVenda FROM TVdaPedido WHERE Empresa = 1 AND IdPedido = ?", {devolucao->IdPedido})
                      .AsInteger(),
                  tvDevolucaoVenda);
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE Empresa = 1 AND IdPedido = ?",
                        {devolucao->IdPedido})
                      .AsInteger(),
                  caso.Itens);
    }
}

// The payment writes each of its own amounts as a negative form, and the
// credit as a movement of the client's credit; amounts of 0 write nothing.
TEST_F(DevolucaoVendaTest, ThePaymentWritesItsFormsAndTheClientCredit) {
    const int32_t registro = 4100;
    auto pagamento = TPagamentoDevolucao::Create(UFinanceiro::tfiDevolucaoVenda);
    pagamento->IdRegistro = registro;
    pagamento->IdPedido = 123;
    pagamento->IdFornecedor = 5;
    pagamento->NomeFornecedor = "JOAO";
    pagamento->ValorCreditoConcedido = Currency(20.25);
    pagamento->ValorSemMovimento = Currency(10);
    pagamento->ValorParcelasAbatidas = Currency(30.5);
    EXPECT_EQ(pagamento->GetTotalInformado(), Currency(60.75));
    pagamento->Save();
    IQueryPtr q = NewQuery();
    q->SQL().SetText("SELECT TipoForma, TipoValor, Valor, Descricao FROM TRegRegistroForma WHERE Empresa = 1 AND "
                     "IdRegistro = :IdRegistro ORDER BY IdRegistroForma");
    q->ParamByName("IdRegistro").SetAsInteger(registro);
    q->Open();
    std::vector<std::string> formas;
    for (; !q->Eof(); q->Next()) {
        formas.push_back(q->FieldByName("TipoForma").AsString() + "|" + q->FieldByName("TipoValor").AsString() + "|" +
                         Centavos(q->FieldByName("Valor").AsFloat()) + "|" +
                         q->FieldByName("Descricao").AsString());
    }
    EXPECT_EQ(formas, (std::vector<std::string>{"5|11|-20.25|Crédito concedido ao cliente",
                                                "11|17|-10.00|Sem Movimento financeiro",
                                                "8|14|-30.50|Parcelas abatidas"}));
    EXPECT_EQ(Valor("SELECT IdCliente || '|' || IdTipo || '|' || IdPedido || '|' || Descricao FROM "
                    "TRecCreditoMovimento WHERE Empresa = 1 AND IdRegistro = ?",
                    {registro})
                  .AsString(),
              "5|1|123|Crédito concedido, Devolução de venda nr: 000123 [JOAO]");
    EXPECT_DOUBLE_EQ(
        Valor("SELECT Valor FROM TRecCreditoMovimento WHERE Empresa = 1 AND IdRegistro = ?", {registro}).AsDouble(),
        20.25);

    auto vazio = TPagamentoDevolucao::Create(UFinanceiro::tfiDevolucaoVenda);
    vazio->IdRegistro = registro + 1;
    vazio->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TRegRegistroForma WHERE IdRegistro = ?", {registro + 1}).AsInteger(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TRecCreditoMovimento WHERE IdRegistro = ?", {registro + 1}).AsInteger(), 0);
}

// Registered with 30.00 of instalments settled, the return writes the
// settlement under the payment's registration and renews the slip of each
// settled instalment whose open slip (0, 2 or 7) no longer holds the
// pending value; a slip in situation 1 or 3 is never renewed, and an
// instalment settled by less than half a cent is not looked at.
TEST_F(DevolucaoVendaTest, RegisteringSettlesTheInstalmentsAndRenewsTheirSlips) {
    struct Caso {
        int Situacao;
        double ValorBoleto, Abatido;
        const char* Boletos;
    } casos[] = {
        {0, 100, 10, "1:100.00 0:90.00"},
        {2, 100, 5, "1:100.00 0:95.00"},
        {7, 100, 5, "1:100.00 0:95.00"},
        {0, 95, 5, "0:95.00"},   // already the pending value
        {1, 100, 2.5, "1:100.00"},
        {3, 100, 2.5, "3:100.00"},
        {0, 100, 0.0049, "0:100.00"},
    };
    const int32_t venda = Venda(spRegistrada);
    const int32_t documento = Documento(venda, 0);
    auto devolucao = Devolucao(venda);
    TPagamentoDevolucao& pagamento = *devolucao->GetPagamento();
    pagamento.IdRegistro = 5100;
    pagamento.ValorParcelasAbatidas = Currency(30);
    std::vector<int32_t> parcelas;
    for (const Caso& caso : casos) {
        const int32_t parcela = Parcela(documento, 100);
        Boleto(parcela, caso.Situacao, caso.ValorBoleto);
        pagamento.Baixa().AdicionaParcela(Abatida(parcela, 100, caso.Abatido));
        parcelas.push_back(parcela);
    }
    devolucao->Save();
    devolucao->IdRegistro = 5100;
    devolucao->SetStatus(spRegistrada);

    EXPECT_EQ(devolucao->Status, spRegistrada);
    EXPECT_EQ(Status(devolucao->IdPedido), spRegistrada);
    EXPECT_EQ(Valor("SELECT Origem || '|' || IdRegistro FROM TRecBaixa WHERE Empresa = 1").AsString(),
              "DEVOLUCAO|5100");
    for (size_t i = 0; i < std::size(casos); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Boletos(parcelas[i]), casos[i].Boletos);
    }
    EXPECT_DOUBLE_EQ(Valor("SELECT ValorPendente FROM TRecParcela WHERE IdParcela = ?", {parcelas[0]}).AsDouble(),
                     90);
}

// A settled instalment with nothing pending keeps its slip; registering
// without instalments settled writes no settlement; and a slip that cannot
// be issued undoes the registration with the settlement.
TEST_F(DevolucaoVendaTest, ASettlementThatFailsUndoesTheRegistration) {
    const int32_t venda = Venda(spRegistrada);
    const int32_t documento = Documento(venda, 0);
    const int32_t quitada = Parcela(documento, 100);
    Boleto(quitada, 0, 100);
    Executa("UPDATE TRecParcela SET ValorBaixado = 100 WHERE IdParcela = ?", {quitada});
    RenovaBoletoParcela(quitada);
    EXPECT_EQ(Boletos(quitada), "0:100.00");
    RenovaBoletoParcela(99999);

    auto semAbatimento = Devolucao(venda);
    semAbatimento->Save();
    semAbatimento->SetStatus(spRegistrada);
    EXPECT_EQ(Status(semAbatimento->IdPedido), spRegistrada);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TRecBaixa").AsInteger(), 0);

    const int32_t parcela = Parcela(documento, 100);
    Boleto(parcela, 0, 100);
    Executa("UPDATE TCtaConta SET Banco = '001' WHERE IdConta = 1");  // no layout: no slip can be issued
    auto devolucao = Devolucao(venda);
    devolucao->GetPagamento()->ValorParcelasAbatidas = Currency(10);
    devolucao->GetPagamento()->Baixa().AdicionaParcela(Abatida(parcela, 100, 10));
    devolucao->Save();
    EXPECT_THROW(devolucao->SetStatus(spRegistrada), DovException);
    EXPECT_EQ(devolucao->Status, spAguardandoRegistro);
    EXPECT_EQ(Status(devolucao->IdPedido), spAguardandoRegistro);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TRecBaixa").AsInteger(), 0);
    EXPECT_DOUBLE_EQ(Valor("SELECT ValorBaixado FROM TRecParcela WHERE IdParcela = ?", {parcela}).AsDouble(), 0);
    EXPECT_EQ(Boletos(parcela), "0:100.00");
}

// The instalments of a sale are those of its valid documents, themselves
// valid, that a crediário form (4) of the document's registration of the
// same value stands for, with the instalment's id or none.
TEST_F(DevolucaoVendaTest, TheSalesInstalmentsStemFromItsCrediarioForms) {
    const int32_t venda = Venda(spRegistrada);
    const int32_t registro = 6100;
    const int32_t documento = Documento(venda, registro);
    auto forma = [&](int tipoForma, double valor, const Variant& idParcela) {
        static int32_t id = 0;
        Executa("INSERT INTO TRegRegistroForma (Empresa, IdRegistroForma, IdRegistro, TipoForma, TipoValor, Valor, "
                "IdParcela) VALUES (1, ?, ?, ?, 0, ?, ?)",
                {++id, registro, tipoForma, valor, idParcela});
    };
    const int32_t semId = Parcela(documento, 40);
    forma(4, 40, Variant::Null());
    const int32_t comId = Parcela(documento, 60);
    forma(4, 60, comId);
    const int32_t outroId = Parcela(documento, 70);
    forma(4, 70, 12345);
    const int32_t outroValor = Parcela(documento, 80);
    forma(4, 81, Variant::Null());
    const int32_t dinheiro = Parcela(documento, 90);
    forma(1, 90, Variant::Null());
    Parcela(documento, 40, "N");
    const int32_t invalido = Documento(venda, registro, "N");
    Parcela(invalido, 40);
    const int32_t outraVenda = Documento(Venda(spRegistrada), registro);
    Parcela(outraVenda, 40);
    (void)outroId;
    (void)outroValor;
    (void)dinheiro;

    auto devolucao = Devolucao(venda);
    EXPECT_EQ(devolucao->ParcelasDoPedido(venda), (std::vector<int32_t>{semId, comId}));
}

// A registered return is refused; a return waiting for its registration is
// cancelled, gives the sale its registration back and renews the slips of
// the sale's instalments. A slip that cannot be issued undoes the whole
// cancel.
TEST_F(DevolucaoVendaTest, CancellingAReturnGivesTheSaleBackItsRegistration) {
    auto registrada = Devolucao(Venda(spPendente));
    registrada->Save();
    registrada->Status = spRegistrada;
    try {
        registrada->Cancela("ERRO");
        ADD_FAILURE() << "no error";
    } catch (const DovException& e) {
        EXPECT_EQ(e.Message(),
                  "Para cancelar esta devolução é necessário primeiro cancelar o Registro da mesma na Registradora.");
    }
    EXPECT_EQ(Status(registrada->IdPedido), spAguardandoRegistro);
    EXPECT_EQ(Status(registrada->IdPedidoOrigem), spPendente);

    // The order's cancel works the origin out again as a consignment, which
    // leaves a sale with items pending (1): the return gives it its
    // registration back, dated now.
    const int32_t vendida = VendaComItem(spRegistrada);
    const int32_t documento = Documento(vendida, 7100);
    const int32_t parcela = Parcela(documento, 100);
    Executa("INSERT INTO TRegRegistroForma (Empresa, IdRegistroForma, IdRegistro, TipoForma, TipoValor, Valor) "
            "VALUES (1, 7100, 7100, 4, 0, 100)");
    Executa("UPDATE TRecParcela SET ValorBaixado = 10 WHERE IdParcela = ?", {parcela});
    Boleto(parcela, 0, 100);
    auto cancelada = Devolucao(vendida);
    cancelada->Save();
    cancelada->Cancela("DESISTIU");
    EXPECT_EQ(cancelada->Status, spCancelada);
    EXPECT_EQ(Status(cancelada->IdPedido), spCancelada);
    EXPECT_EQ(Valor("SELECT Observacao FROM TVdaPedido WHERE Empresa = 1 AND IdPedido = ?", {cancelada->IdPedido})
                  .AsString(),
              "DESISTIU");
    EXPECT_EQ(Status(vendida), spRegistrada);
    EXPECT_EQ(
        Valor("SELECT COUNT(*) FROM TVdaPedido WHERE IdPedido = ? AND RegistroData IS NOT NULL", {vendida}).AsInteger(),
        1);
    EXPECT_EQ(Boletos(parcela), "1:100.00 0:90.00");

    const int32_t venda = VendaComItem(spRegistrada);
    const int32_t outroDocumento = Documento(venda, 7200);
    const int32_t outraParcela = Parcela(outroDocumento, 100);
    Executa("INSERT INTO TRegRegistroForma (Empresa, IdRegistroForma, IdRegistro, TipoForma, TipoValor, Valor) "
            "VALUES (1, 7200, 7200, 4, 0, 100)");
    Executa("UPDATE TRecParcela SET ValorBaixado = 10 WHERE IdParcela = ?", {outraParcela});
    Boleto(outraParcela, 0, 100);
    auto devolucao = Devolucao(venda);
    devolucao->Save();
    Executa("UPDATE TCtaConta SET Banco = '001' WHERE IdConta = 1");
    EXPECT_THROW(devolucao->Cancela("DESISTIU"), DovException);
    EXPECT_EQ(devolucao->Status, spAguardandoRegistro);
    EXPECT_EQ(devolucao->Observacao, "");
    EXPECT_EQ(Status(devolucao->IdPedido), spAguardandoRegistro);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TVdaPedidoCancelado WHERE IdPedido = ?", {devolucao->IdPedido}).AsInteger(),
              0);
    EXPECT_EQ(Status(venda), spRegistrada);
    EXPECT_EQ(
        Valor("SELECT COUNT(*) FROM TVdaPedido WHERE IdPedido = ? AND RegistroData IS NOT NULL", {venda}).AsInteger(),
        0);
    EXPECT_EQ(Boletos(outraParcela), "0:100.00");
}

// The registration of a return may not be cancelled once the client spent
// the credit it left: the valid credit movements of the registration against
// the client's balance.
TEST_F(DevolucaoVendaTest, TheRegistrationStaysWhenItsCreditWasSpent) {
    struct Movimento {
        int32_t Registro;
        double Valor;
        const char* Valido;
    };
    struct Caso {
        const char* Nome;
        double Saldo;
        std::vector<Movimento> Movimentos;
        bool Recusa;
    } casos[] = {
        {"partly spent", 40, {{8100, 50, "S"}}, true},
        {"all there", 50, {{8100, 50, "S"}}, false},
        {"no credit", 0, {}, false},
        {"only the valid count", 10, {{8100, 50, "N"}, {8100, 5, "S"}}, false},
        {"another registration", 0, {{8101, 50, "S"}}, false},
        {"nothing left as credit", 0, {{8100, -20, "S"}}, false},
    };
    const int32_t venda = Venda(spRegistrada);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        Executa("DELETE FROM TRecCreditoMovimento");
        for (const Movimento& m : caso.Movimentos) {
            Executa("INSERT INTO TRecCreditoMovimento (Empresa, IdMovimento, IdCliente, IdTipo, Valor, IdRegistro, "
                    "Valido) VALUES (1, 0, 5, 1, ?, ?, ?)",
                    {m.Valor, m.Registro, std::string(m.Valido)});
        }
        auto devolucao = Devolucao(venda);
        devolucao->Save();
        devolucao->Status = spRegistrada;
        devolucao->IdRegistro = 8100;
        devolucao->GetCliente()->CreditoSaldo = caso.Saldo;
        if (!caso.Recusa) {
            EXPECT_NO_THROW(devolucao->ValidaCancelamentoRegistro());
            continue;
        }
        try {
            devolucao->ValidaCancelamentoRegistro();
            ADD_FAILURE() << "no error";
        } catch (const DovException& e) {
            EXPECT_EQ(e.Message(), "Não é possível cancelar o registro!\r\nO crédito deixado no registro desta "
                                   "devolução ja foi utilizado.");
        }
    }

    // Through the cancel of the registration: the registration stays.
    Executa("DELETE FROM TRecCreditoMovimento");
    auto devolucao = Devolucao(venda);
    devolucao->Save();
    devolucao->IdRegistro = 8200;
    devolucao->SetStatus(spRegistrada);
    TPagamentoDevolucao& pagamento = *devolucao->GetPagamento();
    pagamento.IdRegistro = 8200;
    pagamento.IdFornecedor = 5;
    pagamento.ValorCreditoConcedido = Currency(50);
    pagamento.Save();
    devolucao->GetCliente()->CreditoSaldo = 49.99;
    EXPECT_THROW(devolucao->CancelaRegistro(), DovException);
    EXPECT_EQ(devolucao->Status, spRegistrada);
    EXPECT_EQ(Status(devolucao->IdPedido), spRegistrada);
}

// The dispatch state a sale gets again when its return is cancelled.
TEST(DevolucaoVendaExpedicao, TheDispatchStateFollowsTheDeliveredQuantities) {
    using UDevolucaoVenda::TEntregaDoItem;
    struct Caso {
        std::vector<TEntregaDoItem> Itens;
        const char* Situacao;
    } casos[] = {
        {{{2, 0}, {1, 0}}, "PENDENTE"},
        {{}, "PENDENTE"},
        {{{2, 1}}, "PARCIALMENTE"},
        {{{2, 2}, {1, 0}}, "PARCIALMENTE"},
        {{{1, 0}, {2, 2}}, "PARCIALMENTE"},
        {{{2, 2}, {1, 1}}, "CONCLUIDA"},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(UDevolucaoVenda::SituacaoExpedicao(caso.Itens), caso.Situacao);
    }
}
