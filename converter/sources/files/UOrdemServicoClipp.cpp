/*
 * Builds a service order from one source row and a second query for its items. The map fills the
 * header, the opening moment is put together from two columns, and the items are read into a plain
 * list before they become product movements of the order. The order id and the opening date must
 * be set before the items are added, because the query and the movements take them from the order.
 * People's numbers are shifted by one, while products are looked up by their source number.
 */
#include "converter/sources/files/UOrdemServicoClipp.h"

#include "converter/engine/UCodigoOrigem.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UMovimentoProdutoVorn.h"
#include "domain/masterdata/UProduto.h"
#include "domain/orders/UComissionado.h"
#include "domain/orders/UComissoesDoItem.h"
#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"

#include <algorithm>
#include <array>
#include <optional>

using namespace UMapaLeitura;

// The left joins keep an item that has no note or no stock identifier, so it still reaches
// AdicionaItens, where the product lookup decides about it, instead of silently dropping out of
// the order and its total.
const char* const TOrdemServicoClipp::SQLItens =
    "SELECT ITO.ID_OS ,ITO.ID_ITEMOS ,ITO.ID_FUNCIONARIO ,EST.ID_ESTOQUE ,EST.DESCRICAO ,ITO.QTD_ITEM ,ITO.VLR_UNIT "
    ",ITO.VLR_TOTAL ,OBS.OBSERVACAO FROM TB_OS_ITEM ITO LEFT JOIN TB_OS_ITEM_OBSERV OBS ON (OBS.ID_OSITEM = "
    "ITO.ID_ITEMOS) LEFT JOIN TB_EST_IDENTIFICADOR IDE ON (ITO.ID_IDENTIFICADOR = IDE.ID_IDENTIFICADOR) LEFT JOIN "
    "TB_ESTOQUE EST ON (EST.ID_ESTOQUE = IDE.ID_ESTOQUE) WHERE ITO.ID_OS = ? ";

namespace {

// The service orders' kind of sale and nature of operation.
constexpr int32_t kTipoVendaOS = 5;
constexpr int32_t kNaturezaOS = 5;
constexpr int32_t kStatusAberta = 1;
constexpr int32_t kStatusFechada = 3;

// Clipp's status codes of an order still open.
constexpr std::array<int, 9> kStatusAbertos = {3, 4, 6, 7, 10, 11, 14, 15, 18};
constexpr int kStatusCancelada = 16;

int mais1(const Variant& valor) { return Inteiro(valor) + 1; }
// Money as the ERP keeps it, four decimals, rounded once from the source's
// exact value.
double quatroCasas(const Variant& valor) { return Decimal(valor).ToDouble(); }

void cliente(TOrdemServicoClipp& o, int id) { o.IdCliente = id; }
// One source code sets both the text and the number of the state, so the two are filled together
// from the same column.
void situacao(TOrdemServicoClipp& o, int idStatus) {
    // The method of the reader's class hides the field of the same name.
    std::string& texto = o.UOrdemServicoVorn::TOrdemServico::Situacao;
    texto = TOrdemServicoClipp::Situacao(idStatus);
    o.Status = TOrdemServicoClipp::StatusPedido(idStatus);
}
// Without a closing date both fields keep what they had; with one, it serves as the forecast date
// too.
void fechamento(TOrdemServicoClipp& o, std::optional<TDateTime> data) {
    if (data) {
        o.PrevisaoData = *data;
        o.Fechamento = *data;
    }
}

const TMapaLeitura<TOrdemServicoClipp>& mapaOrdem() {
    static const TMapaLeitura<TOrdemServicoClipp> m{
        Campo("ID_OS", &UOrdemServicoVorn::TOrdemServico::IdOrdem, Inteiro),
        Campo("ID_OBJETO", &UOrdemServicoVorn::TOrdemServico::IdObjeto, Inteiro),
        Campo("DT_FECHADO", &fechamento, Data),
        Campo("ID_CLIENTE", &cliente, mais1),
        Campo("ID_VENDEDOR", &UOrdemServicoVorn::TOrdemServico::IdResponsavel, mais1),
        Campo("ID_TECNICO_RESP", &UOrdemServicoVorn::TOrdemServico::IdMecanico, mais1),
        Campo("CLIENTENOME", &UPedidoVorn::TPedido::ClienteNome, Texto),
        Campo("ID_STATUS", &situacao, Inteiro),
        Campo("DEFEITO", &UOrdemServicoVorn::TOrdemServico::Defeito, Texto),
        Campo("OBSERVACAO", &UPedidoVorn::TPedido::Inf_Adicionais, Texto),
        Campo("PERTENCES", &UOrdemServicoVorn::TOrdemServico::Pertences, Texto),
    };
    return m;
}

// The company is not among these columns; CarregaItens sets it from the order.
const TMapaLeitura<TItemOrdemClipp>& mapaItem() {
    static const TMapaLeitura<TItemOrdemClipp> m{
        Campo("ID_OS", &TItemOrdemClipp::IdOS, Inteiro),
        Campo("ID_ITEMOS", &TItemOrdemClipp::IdItem, Inteiro),
        Campo("ID_FUNCIONARIO", &TItemOrdemClipp::IdComissionado, mais1),
        Campo("ID_ESTOQUE", &TItemOrdemClipp::IdProduto, Inteiro),
        Campo("DESCRICAO", &TItemOrdemClipp::Descricao, Texto),
        Campo("QTD_ITEM", &TItemOrdemClipp::Qtde, quatroCasas),
        Campo("VLR_UNIT", &TItemOrdemClipp::ValorUnitario, quatroCasas),
        Campo("VLR_TOTAL", &TItemOrdemClipp::ValorTotal, quatroCasas),
        Campo("OBSERVACAO", &TItemOrdemClipp::Observacao, Texto),
    };
    return m;
}

[[maybe_unused]] const bool kMapaOrdem = Registra(TOrdemServicoClipp::ClassInfo(), mapaOrdem());

// The opening moment: the order's date at the order's time.
TDateTime abertura(TMemDataSet& ds) {
    std::optional<TDateTime> data = Data(ds.FieldByName("DT_OS").Value());
    std::optional<TDateTime> hora = Data(ds.FieldByName("HR_OS").Value());
    // A time without a date gives no moment, so HR_OS is ignored and the default TDateTime is
    // returned.
    if (!data) {
        return TDateTime();
    }
    // A TDateTime counts days, with the time as the fraction: date 45000 and time 0.75 give
    // 45000.75, 18:00 of that day. DateOf drops a time kept in DT_OS and TimeOf a date kept in
    // HR_OS, so neither is added twice; without a time the order opens at midnight.
    return TDateTime(SysUtils::DateOf(*data).Value() + (hora ? SysUtils::TimeOf(*hora).Value() : 0.0));
}

}  // namespace

void TOrdemServicoClipp::CarregaOrigem(TMemDataSet& ds) {
    // Must come first: the object lookup and the items query below use the IdObjeto and IdOrdem it
    // fills.
    mapaOrdem().Aplica(*this, ds);
    AberturaData = abertura(ds);
    // The order of the service order is dated when it was opened.
    Data = AberturaData;
    TipoVenda = kTipoVendaOS;
    IdNatureza = kNaturezaOS;
    // The field is named through its base class because the method of the same name in this class
    // hides it.
    UOrdemServicoVorn::TOrdemServico::DescricaoObjeto = DescricaoObjeto(IdObjeto);
    AdicionaItens(CarregaItens(IdOrdem));
}

std::string TOrdemServicoClipp::DescricaoObjeto(int32_t idObjeto) {
    if (idObjeto == 0) {
        return {};
    }
    TSQLQuery& q = Query();
    // Ends an earlier use of the query object before its text and parameter are replaced.
    q.Close();
    q.SQL().SetText("SELECT Descricao FROM TOrdemObjeto WHERE IdObjeto = :IdObjeto");
    q.ParamByName("IdObjeto").SetAsInteger(idObjeto);
    if (!OpenDataSet(q)) {
        throw ERecordNotFound("Objeto " + std::to_string(idObjeto) + " não encontrado");
    }
    // Copied out before the query is closed, since the row is gone afterwards.
    std::string descricao = q.DataSet().Fields(0).AsString();
    q.Close();
    return descricao;
}

TItensOrdemClipp TOrdemServicoClipp::CarregaItens(int32_t idOrdem) {
    // The order number fills the single "?" of SQLItens. The rows are copied into a list, so
    // adding the items later does not depend on this data set staying open.
    ConexaoOrigem->Open(SQLItens, *QueryOrigem, {Variant(idOrdem)});
    TMemDataSet& itens = *QueryOrigem;
    TItensOrdemClipp lista;
    lista.reserve(size_t(itens.RecordCount()));
    for (itens.First(); !itens.Eof(); itens.Next()) {
        TItemOrdemClipp item;
        item.Empresa = Empresa;
        mapaItem().Aplica(item, itens);
        lista.push_back(std::move(item));
    }
    return lista;
}

// Meant for one call per order: the total restarts from zero, but the movements are appended to
// Itens. An exception midway leaves the earlier movements in the list and TotalBruto not yet set.
void TOrdemServicoClipp::AdicionaItens(const TItensOrdemClipp& itens) {
    TotalLiquido = Currency(0);
    for (const TItemOrdemClipp& item : itens) {
        // The product that keeps the item's source number, whatever id it
        // took.
        const std::optional<int32_t> id = UCodigoOrigem::IdProduto(*Connection(), std::to_string(item.IdProduto));
        // An unknown source number and an id whose product is not found both end as null, so the
        // one check below covers both.
        std::unique_ptr<::TProduto> produto = id ? ::TProduto::Localiza(*id) : nullptr;
        // A movement of no product would write stock of a product 0.
        if (!produto) {
            throw ERecordNotFound("Produto " + std::to_string(item.IdProduto) + " do item " +
                                  std::to_string(item.IdItem) + " não encontrado");
        }
        auto movimento = UMovimentoProdutoVorn::TMovimentoProduto::Create(std::move(produto));
        movimento->IdPedido = IdOrdem;
        movimento->Descricao = item.Descricao;
        movimento->Qtde = item.Qtde;
        movimento->PrVenda = item.ValorUnitario;
        movimento->Valor = item.ValorUnitario;
        // Gross and net both take the source's own line total, not quantity times price: 3 units
        // at 3.33 with a total of 10.00 stay 10.00, not 9.99.
        movimento->TotalBruto = item.ValorTotal;
        movimento->TotalLiquido = item.ValorTotal;
        movimento->Complemento = item.Observacao;
        movimento->Data = AberturaData;
        // Converted to Currency before adding, so the sum is not carried in binary floating point.
        TotalLiquido = TotalLiquido + Currency(item.ValorTotal);
        // An employee who is no seller of the target earns no commission:
        // the list never holds an empty seller.
        if (std::unique_ptr<TComissionado> vendedor = TComissionado::Localiza(item.IdComissionado)) {
            // The commissions receive a plain pointer to the movement, so they are created while
            // it is at hand; moving the owning pointer into Itens later does not change the
            // movement's address.
            auto comissoes = TComissoesDoItem::Create(movimento.get());
            comissoes->Add(std::move(vendedor));
            movimento->AdicionaComissoes(std::move(comissoes));
        }
        Itens.push_back(std::move(movimento));
    }
    // The order's gross equals its net, as on each item, so no discount appears between them.
    TotalBruto = TotalLiquido;
}

// A code that is neither in the open list nor 16 counts as REGISTRADA, unknown codes included.
std::string TOrdemServicoClipp::Situacao(int idStatus) {
    if (std::find(kStatusAbertos.begin(), kStatusAbertos.end(), idStatus) != kStatusAbertos.end()) {
        return "ABERTA";
    }
    return idStatus == kStatusCancelada ? "CANCELADA" : "REGISTRADA";
}

// Derived from the text, so number and text cannot disagree: 4 is ABERTA and gives 1, while 16 is
// CANCELADA and gives 3, the same as a registered order.
int32_t TOrdemServicoClipp::StatusPedido(int idStatus) {
    return Situacao(idStatus) == "ABERTA" ? kStatusAberta : kStatusFechada;
}
