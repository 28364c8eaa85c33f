#include "converter/engine/UPedidoVorn.h"

#include "converter/engine/ULeitorImportacao.h"
#include "converter/engine/ULimpeza.h"
#include "domain/finance/URegistradoraAtiva.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/DataSet.h"

namespace UPedidoVorn {

namespace {

// The financial record of an imported order: a sale (record kind 1) paid
// in one form of kind 11, value kind 17.
constexpr int kTipoRegistroVenda = 1;
constexpr int kTipoFormaImportacao = 11;
constexpr int kTipoValorImportacao = 17;
constexpr const char* kDescricaoRegistro = "IMPORTAÇÃO";

}  // namespace

std::unique_ptr<TPedido> TPedido::Cria(TClass classe, TSourceConnection* conexaoOrigem) {
    std::unique_ptr<TPedido> pedido = ULeitorImportacao::Cria<TPedido>(classe, "pedidos");
    pedido->CreateOrigem(conexaoOrigem);
    return pedido;
}

TPedido::~TPedido() = default;

void TPedido::Initialize() {
    Empresa = 1;
    IdComissionado = 1;
    IdCondicao = 1;
    IdNatureza = 1;
    TipoVenda = 1;
    Status = 3;
    Usuario = "IMPORTACAO";
    Terminal = "LOCAL";
}

void TPedido::CreateOrigem(TSourceConnection* conexaoOrigem) {
    ConexaoOrigem = conexaoOrigem;
    QueryOrigem = std::make_unique<TMemDataSet>();
}

bool TPedido::Save() {
    TActiveRecord::Save();
    TQueryBuilder& b = Builder();
    b.Start(qkInsert, "TVdaPedido");
    b.AddField("Empresa", Empresa);
    b.AddField("IdPedido", IdPedido);
    b.AddField("IdComissionado", IdComissionado);
    b.AddField("IdCondicao", IdCondicao);
    b.AddField("IdNatureza", IdNatureza);
    b.AddField("Inf_Adicionais", Inf_Adicionais);
    b.AddField("Observacao", Observacao);
    b.AddField("TipoVenda", TipoVenda);
    b.AddField("Status", Status);
    b.AddField("Usuario", Usuario);
    b.AddField("Terminal", Terminal);
    b.AddField("IdCliente", IdCliente);
    b.AddField("ClienteNome", ClienteNome);
    b.AddField("TotalBruto", TotalBruto);
    b.AddField("Desconto", Desconto);
    b.AddField("TotalLiquido", TotalLiquido);
    b.AddField("Entrada", Entrada);
    b.AddField("Data", Data);
    b.Execute();
    // The items are the order's: a reader that appended them before the
    // order had its id (a service order takes it on saving) need not know.
    // An order of the past moved its stock back then: an item the reader
    // did not date is of the order's day, and its goods left the shop, so
    // none stays reserved for good.
    for (const auto& item : Itens) {
        item->Empresa = Empresa;
        item->IdPedido = IdPedido;
        if (!item->Datado()) {
            item->Data = Data;
        }
        item->QtdeEntregue = item->Qtde;
        item->Grava();
    }
    GravaRegistro();
    return true;
}

void TPedido::GravaRegistro() {
    const int64_t idRegistro = GenId("TRegRegistro_Gen");
    TQueryBuilder& b = Builder();
    b.Start(qkInsert, "TRegRegistro");
    b.AddField("Empresa", Empresa);
    b.AddField("IdPeriodo", RegistradoraAtiva != nullptr ? RegistradoraAtiva->GetIdPeriodo() : 0);
    b.AddField("IdRegistro", idRegistro);
    b.AddField("TipoRegistro", kTipoRegistroVenda);
    b.AddField("Valido", 1);
    b.AddField("Valor", TotalLiquido);
    b.AddField("Descricao", kDescricaoRegistro);
    b.AddField("IdPedido", IdPedido);
    b.AddField("Identificador", IdPedido);
    // The record is of the order's day, not of the import's.
    if (Data.Value() != 0) {
        b.AddField("Data", SysUtils::DateOf(Data));
        b.AddField("Hora", SysUtils::TimeOf(Data));
    }
    b.Execute();

    b.Start(qkInsert, "TRegRegistroForma");
    b.AddField("Empresa", Empresa);
    b.AddField("IdRegistro", idRegistro);
    b.AddField("IdRegistroForma", GenId("TRegRegistroForma_Gen"));
    b.AddField("IdPedido", IdPedido);
    b.AddField("Valor", TotalLiquido);
    b.AddField("Descricao", kDescricaoRegistro);
    b.AddField("TipoForma", kTipoFormaImportacao);
    b.AddField("TipoValor", kTipoValorImportacao);
    b.Execute();

    b.Start(qkUpdate, "TVdaPedido");
    b.AddWhere("Empresa", Empresa);
    b.AddWhere("IdPedido", IdPedido);
    // The order keeps the status its reader gave it (an open service order
    // stays open); a new order is registered, status 3.
    b.AddField("Status", Status);
    b.AddField("IdRegistro", idRegistro);
    b.AddField("Data", SysUtils::DateOf(Data));
    b.AddField("RegistroData", SysUtils::DateOf(Data));
    b.AddField("RegistroHora", SysUtils::TimeOf(Data));
    b.Execute();
}

TPrimaryKey TPedido::GetPrimaryKey() const { return MakePrimaryKey({"Empresa", Empresa, "IdPedido", IdPedido}); }

const std::string& CondicaoOrdemServico() {
    static const std::string condicao =
        "EXISTS (SELECT 1 FROM TOrdemServico O WHERE O.Empresa = P.Empresa AND O.IdPedido = P.IdPedido)";
    return condicao;
}

std::vector<std::string> ComandosLimpaPedidosOnde(const std::string& condicao) {
    // A row of the order import names its order by company and id.
    auto doPedido = [&condicao](const std::string& tabela) {
        return "DELETE FROM " + tabela + " WHERE EXISTS (SELECT 1 FROM TVdaPedido P WHERE P.Empresa = " + tabela +
               ".Empresa AND P.IdPedido = " + tabela + ".IdPedido AND " + condicao + ")";
    };
    // The commissions of the items go with their movements: left behind,
    // a second import would pay them twice. The financial record's forms go
    // before the record they belong to, the orders last (the others find
    // their rows through them).
    return {
        doPedido("TVdaProdutoComissionado"),
        doPedido("TEstProdutoMovimento"),
        doPedido("TRegRegistroForma"),
        doPedido("TRegRegistro"),
        "DELETE FROM TVdaPedido P WHERE " + condicao,
    };
}

const std::vector<std::string>& ComandosLimpaPedidos() {
    static const std::vector<std::string> comandos = ComandosLimpaPedidosOnde("NOT " + CondicaoOrdemServico());
    return comandos;
}

void LimpaPedidos(TSQLConnection& conexao) { ULimpeza::Executa(conexao, ComandosLimpaPedidos()); }

}  // namespace UPedidoVorn
