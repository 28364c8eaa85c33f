/*
 * Holds a supplier's invoice: loads it from the database or fills it from the supplier's XML,
 * spreads header amounts over the items and writes it back. While Carregando is set RecalculaItens
 * does nothing; finalizaCarga clears the flag and then recomputes. Save replaces the stored item
 * rows, SalvaItensNovos writes only new ones, and both go through grava, which looks for a
 * duplicate and validates before the first write. FCabecalhoEscrito, FChaveEscrita,
 * FIdNotaEscrita, FSituacaoEscrita and FTotaisEscritos remember the last incremental save, so that
 * the next one can skip queries and updates.
 */
#include "converter/engine/UNotaFiscalEntradaVorn.h"

#include "converter/engine/UCalculosNFEntrada.h"
#include "converter/engine/UItemNFEntradaVorn.h"
#include "converter/engine/ULeitorNFe.h"
#include "domain/masterdata/UCEST.h"
#include "domain/masterdata/UCFOP.h"
#include "domain/masterdata/UCustos.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "domain/masterdata/UICMS.h"
#include "domain/masterdata/UNCM.h"
#include "domain/masterdata/UTributacao.h"
#include "domain/masterdata/UTributacaoItem.h"
#include "domain/purchasing/UMedicamento.h"
#include "domain/masterdata/UCliente.h"
#include "domain/masterdata/UContribuinte.h"
#include "domain/masterdata/UEmitenteNFe.h"
#include "domain/masterdata/UEmpresa.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UEstoque.h"
#include "domain/masterdata/UFornecedor.h"
#include "domain/masterdata/ULoteProduto.h"
#include "domain/masterdata/UPISCOFINS.h"
#include "domain/masterdata/UProduto.h"
#include "domain/purchasing/UFreteNota.h"
#include "domain/purchasing/UNotaAquisicaoServico.h"
#include "domain/orders/UItemPedido.h"
#include "domain/orders/UPedidoCompra.h"
#include "domain/orders/UPedidoVenda.h"
#include "domain/purchasing/UOperacaoNotaEntrada.h"
#include "foundation/DovDateUtils.h"
#include "foundation/DovEmitente.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovLog.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UParametros.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <algorithm>

namespace {

constexpr const char* kObservacaoAutomatica = "CADASTRADO AUTOMATICAMENTE ATRAVÉS DE ENTRADA DE NOTA FISCAL POR XML";

// The stored form of the flag columns. LoadFromDataSet reads them back with "S" as true and any
// other text as false.
std::string simNao(bool valor) { return valor ? "S" : "N"; }

// The header's DIFAL and FCP columns: the items' totals.
void adicionaTotaisDIFALFCP(TQueryBuilder& b, const TItensNFEntrada& t) {
    b.AddField("DIFAL_Recolhido", t.DIFALRecolhido);
    b.AddField("DIFAL_Devido", t.DIFALDevido);
    b.AddField("DIFAL_Recolher", t.DIFALAPagar);
    b.AddField("FCP_Recolhido", t.FCPSTRecolhido);
    b.AddField("FCP_Devido", t.FCPSTDevido);
    b.AddField("FCP_Recolher", t.FCPRecolher());
}

// Pads with zeros on the left and does not cut longer numbers: zeros(42, 6) gives "000042",
// zeros(1234, 3) gives "1234".
std::string zeros(int valor, int largura) {
    std::string s = std::to_string(valor);
    return s.size() < size_t(largura) ? std::string(size_t(largura) - s.size(), '0') + s : s;
}

}  // namespace

// The deleters are defined here because delete needs the complete types, not just their
// declarations.
void UNotaFiscalEntradaVorn::TLibera::operator()(TPedidos* objeto) const { delete objeto; }
void UNotaFiscalEntradaVorn::TLibera::operator()(TProdutosComDiferenca* objeto) const { delete objeto; }

TNotaFiscalEntradaVorn::~TNotaFiscalEntradaVorn() = default;

// Creates the parts that the other methods use without a null check, such as FItens, FFornecedor
// and FFrete. Both item lists receive this invoice as their owner.
void TNotaFiscalEntradaVorn::Initialize() {
    FNotaAquisicaoServico = std::make_unique<TNotaAquisicaoServico>();
    FOperacao = TNaturezaOperacaoEnt::Create();
    FItens = std::make_unique<TItensNFEntrada>(this);
    FItensRetalho = std::make_unique<TItensNFEntrada>(this);
    FFornecedor = TFornecedor::Create();
    FDestinatario = TCliente::Create();
    FFrete = std::make_unique<TFreteNota>();
    FPedidos.reset(new TPedidos());
    FProdutosComDiferenca.reset(new TProdutosComDiferenca());
}

// Sets the defaults of a new open invoice of the given model. The fields are assigned directly and
// not through the setters, so the record of operation 1 is not loaded into FOperacao and the
// freight type does not follow the model.
std::unique_ptr<TNotaFiscalEntradaVorn> TNotaFiscalEntradaVorn::Create(int modelo) {
    auto nota = Create();
    nota->Modelo = ModeloNotaEntradaToStr(modelo);
    nota->Serie = "1";
    nota->Situacao = snAberta;
    nota->EntradaSaida = esnEntrada;
    nota->IdOperacao = 1;
    nota->IdAlmoxarifado = Parametro(TParametroEnum::EstAlmoxPadrao).AsInteger();
    // One reading of the clock serves the three dates and the competence month, so they cannot
    // fall on two sides of midnight.
    const TDateTime agora = SysUtils::Now();
    nota->DataEmissao = agora;
    nota->DataChegada = agora;
    nota->DataSPED = agora;
    nota->EntradaComXML = false;
    nota->CFOP = "1102";
    nota->Financeiro = fnPendente;
    nota->FornecedorCadastrado = false;
    nota->ProdutosEmMaos = true;
    nota->FinanceiroLancado = false;
    const SysUtils::TDateParts hoje = SysUtils::DecodeDateTime(agora);
    nota->CompetenciaAno = int16_t(hoje.Year);
    nota->CompetenciaMes = uint8_t(hoje.Month);
    return nota;
}

// Answers null when the current company has no invoice with the key; other errors go on to the
// caller. The object comes from CarregaPorConsulta, so it holds the items but neither purchase
// orders nor stocks.
std::unique_ptr<TNotaFiscalEntradaVorn> TNotaFiscalEntradaVorn::LocalizaPorChave(std::string_view chaveAcesso) {
    auto nota = Create(mne55);
    try {
        nota->CarregaPorConsulta("SELECT * FROM TNFNNota WHERE Empresa = :Empresa AND ChaveAcesso = :ChaveAcesso",
                                 {Variant(CodigoEmpresaAtual()), Variant(std::string(chaveAcesso))});
    } catch (const ERecordNotFound&) {
        return nullptr;
    }
    return nota;
}

// For paper invoices, whose number is kept in the ChaveAcesso column. Two suppliers may use the
// same number, hence the supplier in the condition.
std::unique_ptr<TNotaFiscalEntradaVorn> TNotaFiscalEntradaVorn::LocalizaPorNumeroDoFornecedor(std::string_view numero,
                                                                                             int32_t idFornecedor) {
    auto nota = Create(mne55);
    try {
        nota->CarregaPorConsulta("SELECT * FROM TNFNNota WHERE Empresa = :Empresa AND ChaveAcesso = :ChaveAcesso "
                                 "AND IdFornecedor = :IdFornecedor",
                                 {Variant(CodigoEmpresaAtual()), Variant(std::string(numero)), Variant(idFornecedor)});
    } catch (const ERecordNotFound&) {
        return nullptr;
    }
    return nota;
}

// Tests the form alone, 44 characters that are all digits; the check digit is not verified. A key
// with blanks or punctuation is not taken as electronic.
bool TNotaFiscalEntradaVorn::EhChaveEletronica(std::string_view chave) {
    return chave.size() == 44 && std::all_of(chave.begin(), chave.end(), [](char c) { return c >= '0' && c <= '9'; });
}

TPrimaryKey TNotaFiscalEntradaVorn::GetPrimaryKey() const {
    return MakePrimaryKey({"Empresa", CodigoEmpresaAtual(), "IdNota", IdNota});
}

std::string TNotaFiscalEntradaVorn::ToString() const {
    return "Nota Fiscal Número: " + std::to_string(Nota) + " Série: " + Serie + " Modelo: " + Modelo;
}

// ---------------------------------------------------------------------------
// Loading

namespace {

// Opens sql with the values bound to its parameters in order.
void abre(TSQLQuery& q, const std::string& sql, const std::vector<Variant>& valores) {
    q.Close();
    q.SQL().SetText(sql);
    // Binding is by position, not by name, and stops at the shorter of the two lists. The values
    // must therefore follow the order in which the parameters appear in the text.
    for (size_t i = 0; i < valores.size() && i < size_t(q.Params().Count()); ++i) {
        q.Params()[int(i)].SetValue(valores[i]);
    }
    q.Open();
}

}  // namespace

// Empties the invoice so that another can be loaded into the same object. Carregando is set first
// to hold back recalculation, and finalizaCarga releases it at the end.
void TNotaFiscalEntradaVorn::Limpa() {
    Carregando = true;
    // Forgets the incremental save, so the next SalvaItensNovos writes a full header again.
    FCabecalhoEscrito = false;
    FTotaisEscritos.clear();
    FItens->Clear();
    FItensRetalho->Clear();
    FEstoques.clear();
    // The orders and differences of the invoice held before go too: they
    // are no other invoice's.
    liberaPedidos();
    FProdutosComDiferenca->Limpa();
    IdDestinatario = IdFornecedor = IdTransportadora = IdOperacao = IdNota = IdNotaOrigem = Nota = 0;
    Quantidade = 0;
    finalizaCarga();
}

void TNotaFiscalEntradaVorn::Load(int idNota) {
    CarregaPorSQL(idNota, "SELECT * FROM TNFNNota WHERE Empresa = :Empresa AND IdNota = :IdNota",
                  {Variant(CodigoEmpresaAtual()), Variant(idNota)});
}

// Asking for the id already held returns at once without reading the database, so it does not
// refresh the invoice. Any other id empties the object first, and an id of zero or less stops
// there, leaving it empty.
void TNotaFiscalEntradaVorn::CarregaPorSQL(int idNota, const std::string& sql, const std::vector<Variant>& valores) {
    if (idNota == IdNota) {
        return;
    }
    Limpa();
    if (idNota <= 0) {
        return;
    }
    State = rsEditing;
    // Set again because Limpa has just cleared it through finalizaCarga.
    Carregando = true;
    TSQLQuery& q = Query();
    abre(q, sql, valores);
    if (q.IsEmpty()) {
        Carregando = false;
        throw ERecordNotFound("Nota de entrada não encontrada !!!");
    }
    // The header comes first: the item and order queries bind the IdNota it sets. The stocks come
    // after the items because they are built from them.
    LoadFromDataSet(q.DataSet());
    carregaItens();
    carregaPedidos();
    carregaEstoques();
    finalizaCarga();
}

// Loads whatever invoice the query finds, without knowing its id beforehand. It does not call
// Limpa, so items already held would stay beside the loaded ones; the two look-ups call it on a
// fresh object. Orders and stocks are not read.
void TNotaFiscalEntradaVorn::CarregaPorConsulta(const std::string& sql, const std::vector<Variant>& valores) {
    Carregando = true;
    TSQLQuery& q = Query();
    abre(q, sql, valores);
    if (q.IsEmpty()) {
        Carregando = false;
        throw ERecordNotFound("Nota de entrada não encontrada !!!");
    }
    LoadFromDataSet(q.DataSet());
    carregaItens();
    // Set before finalizaCarga, since RecalculaItens decides by the state.
    State = rsEditing;
    finalizaCarga();
}

void TNotaFiscalEntradaVorn::LoadFromDataSet(TMemDataSet& ds) {
    auto i = [&](const char* c) { return ds.FieldByName(c).AsInteger(); };
    auto f = [&](const char* c) { return (long double)ds.FieldByName(c).AsFloat(); };
    auto s = [&](const char* c) { return ds.FieldByName(c).AsString(); };
    auto b = [&](const char* c) { return ds.FieldByName(c).AsString() == "S"; };
    auto d = [&](const char* c) { return ds.FieldByName(c).AsDateTime(); };
    // What an earlier incremental save remembered does not describe the row now being read.
    FCabecalhoEscrito = false;
    FTotaisEscritos.clear();
    IdNota = i("IdNota");
    IdNotaOrigem = i("IdNotaOrigem");
    // These three go through their setters so that the related recipient, supplier and operation
    // records are loaded too. The recalculation the setters ask for is held back by Carregando.
    SetIdDestinatario(i("IdDestinatario"));
    SetIdFornecedor(i("IdFornecedor"));
    SetIdOperacao(i("IdOperacao"));
    IdAlmoxarifado = i("IdAlmoxarifado");
    IdSPED = i("IdSPED");
    Nota = i("Nota");
    Situacao = StrToSituacaoNotaEntrada(s("Situacao"));
    DataSPED = d("DataSPED");
    DataEmissao = d("DataEmissao");
    DataChegada = d("DataChegada");
    DataConclusao = d("DataConclusao");
    ChaveAcesso = s("ChaveAcesso");
    Modelo = s("Modelo");
    Serie = s("Serie");
    CFOP = s("CFOP");
    IcmsCST = s("IcmsCST");
    IcmsBaseCalculo = f("IcmsBaseCalculo");
    IcmsAliquota = f("IcmsAliquota");
    IcmsValor = f("IcmsValor");
    IcmsSTBaseCalculo = f("IcmsSTBaseCalculo");
    IcmsSTValor = f("IcmsSTValor");
    IcmsSTIncluso = b("IcmsSTIncluso");
    IcmsSTExtraNota = f("IcmsSTExtraNota");
    IcmsDesonValor = f("IcmsDesonValor");
    IcmsDesonIncluso = b("IcmsDesonIncluso");
    FCPSTRecolhidoValor = f("FCPSTRecolhidoValor");
    IPIValor = f("IPIValor");
    IPIIncluso = b("IPIIncluso");
    ValorCofins = f("ValorCofins");
    ValorPis = f("ValorPis");
    Seguro = f("Seguro");
    SeguroIncluso = b("SeguroIncluso");
    Descontos = f("Descontos");
    DescontosDistribui = b("DescontosDistribui");
    DeduzirDescBaseIcms = b("DeduzirDescBaseIcms");
    Acrescimos = f("Acrescimos");
    Despesas = f("Despesas");
    Outros = f("Outros");
    OutrosDistribui = b("OutrosDistribui");
    Quantidade = f("Quantidade");
    IdTransportadora = i("IdTransportadora");
    TranspConhecimento = s("TranspConhecimento");
    TranspObservacao = s("TranspObservacao");
    FFrete->FreteExtra = f("FreteExtra");
    FFrete->FreteExtraDistribui = b("FreteExtraDistribui");
    FFrete->FreteNotaTipo = s("FreteNotaTipo");
    FFrete->FreteNotaValor = f("FreteNotaValor");
    FFrete->FreteNotaAliquota = f("FreteNotaAliquota");
    FFrete->FreteNotaICMS = f("FreteNotaICMS");
    FFrete->FreteNotaInclusoICMS = b("FreteNotaInclusoICMS");
    FFrete->FreteNotaInclusoIPI = b("FreteNotaInclusoIPI");
    FFrete->FreteNotaDistribui = b("FreteNotaDistribui");
    // Assigned directly: SetTotalProdutos would spread the header amounts over the items again
    // when the total changed.
    TotalProdutos = f("TotalProdutos");
    TotalNota = f("TotalNota");
    TipoPagamento = s("TipoPagamento");
    Financeiro = StrToFinanceiroNota(s("Financeiro"));
    ProdutosEmMaos = b("ProdutosEmMaos");
    FinanceiroLancado = b("FinanceiroLancado");
    CompetenciaAno = int16_t(i("Competencia_Ano"));
    CompetenciaMes = uint8_t(i("Competencia_Mes"));
    // Any stored text other than "SAIDA" counts as an entry.
    EntradaSaida = s("EntradaSaida") == "SAIDA" ? esnSaida : esnEntrada;
    EntradaComXML = b("EntradaComXML");
    XML = s("XML");
    MarkLoaded();
}

void TNotaFiscalEntradaVorn::carregaItens() {
    // The progress message belongs to this load only; the callback is removed after the loop so
    // that items added later do not report it.
    FItens->OnAdiciona = [](TItemNFEntrada& item) {
        LogInfo("Buscando dados da nota, Aguarde !!!\r\nBuscando Item: " + std::to_string(item.NumeroItem));
    };
    TSQLQuery q(Connection());
    // The inner joins leave out a movement that lacks its item row or its product, while a product
    // without sub-group or group still comes in. The invoice id is bound twice because values are
    // bound by position and the text has two parameters for it.
    abre(q,
         "SELECT Mvt.IdMovimento, Mvt.IdProduto, Mvt.Qtde, Mvt.Valor, Mvt.TotalBruto, Mvt.Desconto, "
         "Mvt.DescontoPercentual, Mvt.DescontoEmValor, Mvt.TotalLiquido, Mvt.Fabrica_Atual, Mvt.Fabrica_MedioAtual, "
         "Mvt.Nota_Atual, Mvt.Nota_MedioAtual, Mvt.Reposicao_Atual, Mvt.Reposicao_MedioAtual, Mvt.MovimentaEstoque, "
         "Mvt.MovimentaEstoqueContabil, Mvt.MovimentaFinanceiro, Mvt.MovimentaEstatistica, Pdt.*, "
         "Gru.IdTipo AS IdGrupoTipo "
         "FROM TEstProdutoMovimento Mvt "
         "JOIN TNFNProduto Pdt ON Pdt.Empresa = Mvt.Empresa AND Pdt.IdMovimento = Mvt.IdMovimento "
         "JOIN TEstProduto Pro ON Pro.IdProduto = Mvt.IdProduto "
         "LEFT JOIN TEstSubGrupo Sub ON Sub.IdSubGrupo = Pro.IdSubGrupo "
         "LEFT JOIN TEstGrupo Gru ON Gru.IdGrupo = Sub.IdGrupo "
         // The item rows are reached through their own invoice column too:
         // by the movement's alone, every item row of the company is read.
         "WHERE Mvt.Empresa = :Empresa AND Mvt.IdNotaEntrada = :IdNota AND Pdt.IdNota = :IdNotaItem "
         "AND (Pdt.ItemRetalho = 'N' OR Pdt.ItemRetalho IS NULL) "
         "ORDER BY Mvt.Empresa, Mvt.IdMovimento",
         {Variant(CodigoEmpresaAtual()), Variant(IdNota), Variant(IdNota)});
    for (q.First(); !q.Eof(); q.Next()) {
        auto item = TItemNFEntrada::Create();
        item->Nota = this;
        item->LoadFromDataSet(q.DataSet());
        // Goes through AdicionaItem, so a row with quantity zero is dropped here as well.
        AdicionaItem(std::move(item));
    }
    FItens->OnAdiciona = nullptr;
}

// FItensPedidos holds plain pointers to items inside the orders of FPedidos. They are cleared
// first, so that none is left pointing into an order that has been deleted.
void TNotaFiscalEntradaVorn::liberaPedidos() {
    FItensPedidos.clear();
    FPedidos.reset(new TPedidos());
    IdsPedidos.clear();
}

// Reads the ids of the linked purchase orders and closes the query before loading the orders
// themselves one by one.
void TNotaFiscalEntradaVorn::carregaPedidos() {
    liberaPedidos();
    TSQLQuery q(Connection());
    abre(q, "SELECT IdPedido FROM TNFNPedidodeCompra WHERE IdNota = :IdNota AND Empresa = :Empresa",
         {Variant(IdNota), Variant(CodigoEmpresaAtual())});
    for (q.First(); !q.Eof(); q.Next()) {
        IdsPedidos.push_back(q.Fields(0).AsInteger());
    }
    q.Close();
    // Each as a purchase order, whatever purchase kind it was stored with.
    for (int32_t idPedido : IdsPedidos) {
        FPedidos->Adiciona(TPedidoFactory::CriaPedidoCarregado(idPedido, tvCompra));
    }
}

// Lists the products of which the invoice brought less than its orders asked for. Quantities are
// summed per product on both sides: items of 4 and 5 against an order of 10 give one entry with 9
// received and 10 ordered. Receiving more than ordered gives no entry.
void TNotaFiscalEntradaVorn::CalculaDiferencas() {
    // Without orders there is nothing to compare, and the list of differences is left as it
    // stands.
    if (FPedidos->GetCount() == 0) {
        return;
    }
    // The list is rebuilt on each call, otherwise a second call would count every ordered quantity
    // twice.
    FItensPedidos.clear();
    for (int p = 0; p < FPedidos->GetCount(); ++p) {
        TItensPedido& itens = FPedidos->GetPedido(p).Itens();
        for (int i = 0; i < itens.Count(); ++i) {
            FItensPedidos.push_back(itens.GetItem(i));
        }
    }
    auto somaPedida = [&](int32_t idProduto) {
        double soma = 0;
        for (TItemPedido* item : FItensPedidos) {
            if (item->IdProduto == idProduto) {
                soma += item->Qtde;
            }
        }
        return soma;
    };
    auto somaNota = [&](int32_t idProduto) {
        double soma = 0;
        for (int i = 0; i < FItens->Count(); ++i) {
            if (FItens->GetItem(i).IdProduto == idProduto) {
                soma += FItens->GetItem(i).GetQuantidade();
            }
        }
        return soma;
    };
    FProdutosComDiferenca->Limpa();
    // A product on several items of the invoice is received over all of
    // them: one entry for it, at its first item.
    std::vector<int32_t> vistos;
    for (int i = 0; i < FItens->Count(); ++i) {
        TItemNFEntrada& item = FItens->GetItem(i);
        if (std::find(vistos.begin(), vistos.end(), item.IdProduto) != vistos.end()) {
            continue;
        }
        vistos.push_back(item.IdProduto);
        const double recebida = somaNota(item.IdProduto);
        const double pedida = somaPedida(item.IdProduto);
        if (recebida < pedida) {
            auto diferenca = std::make_unique<TProdutoComDiferenca>();
            diferenca->IdProduto = item.IdProduto;
            diferenca->Descricao = item.GetDescricaoItem();
            diferenca->QtdeNota = recebida;
            diferenca->QtdePedido = pedida;
            FProdutosComDiferenca->Adiciona(std::move(diferenca));
        }
    }
    // Ordered products that appear on no item of the invoice: they are listed with a received
    // quantity of 0.
    for (TItemPedido* item : FItensPedidos) {
        if (std::find(vistos.begin(), vistos.end(), item->IdProduto) != vistos.end()) {
            continue;
        }
        auto diferenca = std::make_unique<TProdutoComDiferenca>();
        diferenca->IdProduto = item->IdProduto;
        diferenca->Descricao = item->Descricao;
        diferenca->QtdeNota = 0;
        diferenca->QtdePedido = item->Qtde;
        FProdutosComDiferenca->Adiciona(std::move(diferenca));
    }
}

// Makes one stock record per item, in item order, with the product ids, the unit factor and the
// description. No balance is filled in here; verificaEstoqueNegativo walks this list when a
// concluded invoice is saved.
void TNotaFiscalEntradaVorn::carregaEstoques() {
    FEstoques.clear();
    for (int i = 0; i < FItens->Count(); ++i) {
        TItemNFEntrada& item = FItens->GetItem(i);
        LogInfo("Buscando dados da nota, Aguarde !!!\r\nBuscando Estoque do Item: " + std::to_string(item.NumeroItem));
        auto estoque = TEstoque::Create();
        estoque->IdProduto = item.IdProduto;
        estoque->IdProdutoPrincipal = item.IdProdutoPrincipal;
        estoque->Fator = item.Produto().UnidadeMedida.Fator;
        estoque->Descricao = item.GetDescricaoItem();
        FEstoques.push_back(std::move(estoque));
    }
}

// The flag must fall first, because RecalculaItens returns at once while it is set. The
// differences come last and use the quantities of the loaded items.
void TNotaFiscalEntradaVorn::finalizaCarga() {
    Carregando = false;
    RecalculaItens();
    CalculaDiferencas();
}

void TNotaFiscalEntradaVorn::RecalculaItens() {
    if (Carregando) {
        return;
    }
    // The second test relies on the order of the state constants: states placed after rsDeleting
    // recalculate as well. Moving a constant in that enumeration changes what happens here.
    if (State == rsInserting || State > rsDeleting) {
        FItens->RecalculaTodos();
    }
}

// ---------------------------------------------------------------------------
// Setters

void TNotaFiscalEntradaVorn::SetIdDestinatario(int32_t id) {
    // An id of zero or less is stored without a load, so FDestinatario keeps the record it had.
    if (id > 0) {
        FDestinatario->Load(id);
    }
    IdDestinatario = id;
}

// Items are recalculated only when the supplier's state changes. The old state has to be read
// before the load replaces the supplier's data.
void TNotaFiscalEntradaVorn::SetIdFornecedor(int32_t id) {
    const std::string ufAntes = GetUFFornecedor();
    FFornecedor->Load(id);
    IdFornecedor = id;
    if (GetUFFornecedor() != ufAntes) {
        RecalculaItens();
    }
}

// The operation is loaded even when the id is the same, because Create sets IdOperacao without
// loading its record. Retaxing and recalculating the items happen only when the id really changes.
void TNotaFiscalEntradaVorn::SetIdOperacao(int32_t id) {
    FOperacao->Load(id);
    if (id != IdOperacao) {
        IdOperacao = id;
        AplicaTributacaoItens();
        RecalculaItens();
    }
}

// The new total is stored before the amounts are spread, since rateiaValor hands TotalProdutos to
// the proration.
void TNotaFiscalEntradaVorn::SetTotalProdutos(long double valor) {
    const bool mudou = valor != TotalProdutos;
    TotalProdutos = valor;
    if (mudou) {
        RateiaValores();
    }
}

// Also resets the freight type: "9" for models 01 and 1B, empty for the others. A caller with a
// freight type of its own must set it after this call, as CarregaDadosPrincipais does.
void TNotaFiscalEntradaVorn::SetModelo(std::string_view codigo) {
    Modelo = std::string(codigo);
    FFrete->FreteNotaTipo = (codigo == "01" || codigo == "1B") ? "9" : "";
}

// Code "9" means no financial entry and any other code leaves it pending, but a Financeiro already
// at fnInformado is not touched.
void TNotaFiscalEntradaVorn::SetTipoPagamento(std::string_view codigo) {
    TipoPagamento = std::string(codigo);
    if (Financeiro != fnInformado) {
        Financeiro = codigo == "9" ? fnSemFinanceiro : fnPendente;
    }
}

int TNotaFiscalEntradaVorn::GetModelo() const { return StrToModeloNotaEntrada(Modelo); }

// ---------------------------------------------------------------------------
// Items

void TNotaFiscalEntradaVorn::AdicionaItem(std::unique_ptr<TItemNFEntrada> item) {
    // The list never receives an item without quantity. The item is destroyed on return, so a
    // caller must not keep a reference to it from before the call.
    if (item->GetQuantidade() == 0) {
        return;
    }
    // An item given only its CFOP record keeps that record's code: the
    // header's CFOP is the first item's, no other item's.
    if (item->CFOP.empty()) {
        item->CFOP = item->CFOPRegistro().Codigo.empty() ? CFOP : item->CFOPRegistro().Codigo;
    }
    // The reference is taken before the move empties the pointer; it stays valid as long as the
    // item itself lives, and the callback needs it.
    TItemNFEntrada& adicionado = *item;
    FItens->Adiciona(std::move(item));
    if (OnItemAdicionado) {
        OnItemAdicionado(*this, adicionado);
    }
}

// Reapplies the taxes item by item, taking NCM, ICMS group and CEST in the same order as
// ImportaItemXML. It does not recalculate amounts: SetIdOperacao calls RecalculaItens afterwards.
void TNotaFiscalEntradaVorn::AplicaTributacaoItens() {
    for (int i = 0; i < FItens->Count(); ++i) {
        TItemNFEntrada& item = FItens->GetItem(i);
        item.AplicaGrupoPisCofins();
        item.AplicaTributacaoOperacao();
        item.SincronizaNCM();
        item.DefineGrupoICMS(0);
        item.SincronizaCEST();
    }
}

void TNotaFiscalEntradaVorn::RateiaValores() {
    // The position in this array is the kind that rateiaValor tests and switches on, so both must
    // change together: position 1 is the discount, position 6 the invoice's freight.
    const long double valores[8] = {Seguro, Descontos, Despesas, Acrescimos, Outros,
                                    FFrete->FreteExtra, FFrete->FreteNotaValor, FFrete->FreteNotaICMS};
    for (int tipo = 0; tipo < 8; ++tipo) {
        rateiaValor(tipo, valores[tipo]);
    }
    RecalculaItens();
}

// Spreads one header amount over the items. Discount, other amounts, extra freight and invoice
// freight are spread only when their flag asks for it; otherwise the items keep the value they
// had. The remaining kinds are spread without a flag.
void TNotaFiscalEntradaVorn::rateiaValor(int tipo, long double valor) {
    if ((tipo == 1 && !DescontosDistribui) || (tipo == 4 && !OutrosDistribui) ||
        (tipo == 5 && !FFrete->FreteExtraDistribui) || (tipo == 6 && !FFrete->FreteNotaDistribui)) {
        return;
    }
    FItens->CalculaTotais();
    std::vector<double> brutos;
    for (int i = 0; i < FItens->Count(); ++i) {
        // Gross totals are collected in item order, and the shares are read back by the same
        // index, so there must be one share for each item.
        brutos.push_back(FItens->GetItem(i).GetTotalBruto());
    }
    const std::vector<double> partes = UCalculosNFEntrada::Rateia(double(valor), double(TotalProdutos), brutos);
    const bool contabil = FOperacao->MovimentaEstoqueContabil;
    for (int i = 0; i < FItens->Count(); ++i) {
        TItemNFEntrada& item = FItens->GetItem(i);
        const double parte = partes[size_t(i)];
        switch (tipo) {
            case 0: item.Seguro = parte; break;
            case 1: item.Desconto.Valor = parte; break;
            case 2: item.Despesas = parte; break;
            case 3: item.Acrescimo = parte; break;
            case 4: item.Outros = parte; break;
            case 5: item.FreteExtra = parte; break;
            case 6: item.FreteNota = parte; break;
            default:
                // The freight's ICMS also carries the header's rate to each item. The rate is
                // copied whole, not divided.
                item.FreteNotaIcms = parte;
                item.FreteNotaAliquota = double(FFrete->FreteNotaAliquota);
                break;
        }
        // Computed after the share is stored, from the item's net total at that point; zero when
        // the operation does not move the accounting stock.
        item.BaseIsentas = contabil ? item.GetTotalLiquido() : 0.0;
    }
}

// ---------------------------------------------------------------------------
// Saving

bool TNotaFiscalEntradaVorn::Save() { return grava(false); }

// Saves an invoice that grows item by item. After the first call the state is editing, so the
// header is not inserted a second time, and later calls update its totals only.
bool TNotaFiscalEntradaVorn::SalvaItensNovos() {
    const bool gravou = grava(true);
    State = rsEditing;
    FCabecalhoEscrito = true;
    return gravou;
}

// The common path of both saves: duplicate check, validation, stored situation, writes, then the
// stock check. An exception in the first steps leaves the database untouched.
bool TNotaFiscalEntradaVorn::grava(bool soItensNovos) {
    LogInfo("Gravando, Aguarde...");
    // An invoice growing one item at a time was written by this object
    // alone since its last save (the import finds every invoice of a key
    // before it makes one, and keeps this object only while the target
    // holds the invoice as written): the same key and id were checked then
    // and nothing wrote another invoice in between, and its stored
    // situation is the one that save left.
    const bool escritaPorEsta = soItensNovos && FCabecalhoEscrito;
    // Every company's invoices count: an access key names one document. A
    // paper invoice's number stands for a key only among its supplier's.
    if (!(escritaPorEsta && ChaveAcesso == FChaveEscrita && IdNota == FIdNotaEscrita)) {
        // A key such as "12345" is not 44 digits, so it counts only against the same supplier's
        // invoices. For an electronic key the flag is bound as 0, which makes the supplier
        // condition true for every row.
        const bool doFornecedor = !ChaveAcesso.empty() && !EhChaveEletronica(ChaveAcesso);
        if (SelectValueParams("SELECT FIRST 1 1 FROM TNFNNota WHERE ChaveAcesso = ? AND IdNota <> ? "
                              "AND Situacao IN ('CONCLUIDA', 'ABERTA') AND (? = 0 OR IdFornecedor = ?)",
                              {Variant(ChaveAcesso), Variant(IdNota), Variant(doFornecedor ? 1 : 0),
                               Variant(IdFornecedor)})
                .AsInteger() == 1) {
            throw DovException("Já existe uma nota com a chave " + ChaveAcesso);
        }
    }
    // Copied now because gravaCabecalho draws the id of a new invoice. If one checked with id 0 is
    // written as 57, the next incremental save sees 57 against the remembered 0 and checks once
    // more; from the third on the query is skipped while key and id stay the same.
    const std::string chaveVerificada = ChaveAcesso;
    const int32_t idVerificado = IdNota;
    // Runs before any write and may change items: unidentified ones receive the generic product.
    ValidaConclusao();
    // The situation in the database decides whether writing is allowed, not the one in memory,
    // which may already be the new one, such as an open invoice now being concluded.
    const TSituacaoNotaEntrada gravada =
        escritaPorEsta ? FSituacaoEscrita
                       : StrToSituacaoNotaEntrada(
                             SelectValueParams("SELECT Situacao FROM TNFNNota WHERE Empresa = ? AND IdNota = ?",
                                               {Variant(CodigoEmpresaAtual()), Variant(IdNota)})
                                 .AsString());
    // Invoices stored in another situation keep their rows as they are, except for the service
    // acquisition models. The save still answers true in that case.
    if (ModeloEhAquisicaoServico(GetModelo()) || gravada == snAberta || gravada == snConcluida) {
        if (soItensNovos) {
            // The first incremental save writes the whole header and remembers its situation and
            // totals. Later ones touch only the columns that gravaTotais compares.
            if (FCabecalhoEscrito) {
                gravaTotais();
                FSituacaoEscrita = gravada;
            } else {
                gravaCabecalho();
                FSituacaoEscrita = TSituacaoNotaEntrada(Situacao);
                FTotaisEscritos = totaisDoCabecalho();
            }
            FItens->GravaItensNovos();
        } else {
            // A full save replaces the item rows: the old ones go first, then the header is
            // written, so that a new invoice has its id before its items are stored.
            excluiItensGravados();
            gravaCabecalho();
            FItens->GravaItens();
        }
    } else {
        FSituacaoEscrita = gravada;
    }
    // Remembered only after the writes went through; an exception above leaves the former values,
    // and the next save checks again.
    if (soItensNovos) {
        FChaveEscrita = chaveVerificada;
        FIdNotaEscrita = idVerificado;
    }
    verificaEstoqueNegativo();
    return true;
}

// Removes the item rows first and then the movements they belong to, limited to this invoice of
// the current company.
void TNotaFiscalEntradaVorn::excluiItensGravados() {
    TQueryBuilder& b = Builder();
    b.Start(qkDelete, "TNFNProduto");
    b.AddWhere("Empresa", CodigoEmpresaAtual());
    b.AddWhere("IdNota", IdNota);
    b.Execute();
    b.Start(qkUpdate, "TEstProdutoMovimento");
    // Clears the origin column with a null, so no movement of the invoice still points at another
    // one when the delete below removes them.
    b.AddField("IdMovimentoOrigem", Variant());
    b.AddWhere("Empresa", CodigoEmpresaAtual());
    b.AddWhere("IdNotaEntrada", IdNota);
    b.Execute();
    b.Start(qkDelete, "TEstProdutoMovimento");
    b.AddWhere("Empresa", CodigoEmpresaAtual());
    b.AddWhere("IdNotaEntrada", IdNota);
    b.Execute();
}

void TNotaFiscalEntradaVorn::gravaCabecalho() {
    // Must come first: several columns below are written from the items' totals and not from the
    // header's own fields.
    FItens->CalculaTotais();
    const TItensNFEntrada& t = *FItens;
    const bool inserindo = State == rsInserting;
    // For a new invoice the whole statement is rebuilt inside the lambda, with a newly drawn id,
    // so a repeated attempt does not reuse the colliding one.
    DovKeys::ComNovaChave(inserindo, [&] {
        TQueryBuilder& b = Builder();
        if (inserindo) {
            IdNota = NextId("TNFNNota", "IdNota", CodigoEmpresaAtual());
            b.Start(qkInsert, "TNFNNota");
            b.AddField("Empresa", CodigoEmpresaAtual());
            b.AddField("IdNota", IdNota);
        } else {
            b.Start(qkUpdate, "TNFNNota");
        }
        b.AddField("IdNotaOrigem", IdNotaOrigem);
        b.AddField("Situacao", SituacaoNotaEntradaToStr(Situacao));
        b.AddField("IdDestinatario", IdDestinatario);
        b.AddField("IdFornecedor", IdFornecedor);
        b.AddField("IdTransportadora", IdTransportadora);
        b.AddField("TranspConhecimento", TranspConhecimento);
        b.AddField("TranspObservacao", TranspObservacao);
        b.AddField("IdOperacao", IdOperacao);
        b.AddField("IdAlmoxarifado", IdAlmoxarifado);
        b.AddField("Nota", Nota);
        b.AddField("DataEmissao", DataEmissao);
        b.AddField("DataChegada", DataChegada);
        b.AddField("DataConclusao", DataConclusao);
        b.AddField("ChaveAcesso", ChaveAcesso);
        b.AddField("Modelo", Modelo);
        b.AddField("Serie", Serie);
        b.AddField("CFOP", CFOP);
        b.AddField("IcmsCST", IcmsCST);
        b.AddField("IcmsBaseCalculo", double(IcmsBaseCalculo));
        b.AddField("IcmsAliquota", double(IcmsAliquota));
        b.AddField("IcmsValor", double(IcmsValor));
        b.AddField("IcmsDesonValor", double(IcmsDesonValor));
        b.AddField("IcmsDesonIncluso", simNao(IcmsDesonIncluso));
        // Taken from the items, as are IcmsSTRecolhido, IcmsSTExtraNota and IcmsSTDevido. Changing
        // FCPSTRecolhidoValor or IcmsSTExtraNota in the object therefore does not change what is
        // stored.
        b.AddField("FCPSTRecolhidoValor", t.FCPSTRecolhido);
        b.AddField("IcmsSTBaseCalculo", double(IcmsSTBaseCalculo));
        b.AddField("IcmsSTValor", double(IcmsSTValor));
        b.AddField("IcmsSTRecolhido", t.STRecolhido);
        b.AddField("IcmsSTIncluso", simNao(IcmsSTIncluso));
        b.AddField("IcmsSTExtraNota", t.STAPagar);
        b.AddField("IcmsSTDevido", t.STDevido);
        adicionaTotaisDIFALFCP(b, t);
        b.AddField("IPIValor", double(IPIValor));
        b.AddField("IPIIncluso", simNao(IPIIncluso));
        b.AddField("ValorPis", double(ValorPis));
        b.AddField("ValorCofins", double(ValorCofins));
        b.AddField("Seguro", double(Seguro));
        b.AddField("SeguroIncluso", simNao(SeguroIncluso));
        b.AddField("Descontos", double(Descontos));
        b.AddField("DescontosDistribui", simNao(DescontosDistribui));
        b.AddField("DeduzirDescBaseIcms", simNao(DeduzirDescBaseIcms));
        b.AddField("Acrescimos", double(Acrescimos));
        b.AddField("Despesas", double(Despesas));
        b.AddField("Outros", double(Outros));
        b.AddField("OutrosDistribui", simNao(OutrosDistribui));
        b.AddField("Quantidade", double(Quantidade));
        b.AddField("FreteExtra", double(FFrete->FreteExtra));
        b.AddField("FreteExtraDistribui", simNao(FFrete->FreteExtraDistribui));
        b.AddField("FreteNotaTipo", FFrete->FreteNotaTipo);
        b.AddField("FreteNotaValor", double(FFrete->FreteNotaValor));
        b.AddField("FreteNotaAliquota", double(FFrete->FreteNotaAliquota));
        b.AddField("FreteNotaICMS", double(FFrete->FreteNotaICMS));
        b.AddField("FreteNotaInclusoICMS", simNao(FFrete->FreteNotaInclusoICMS));
        b.AddField("FreteNotaInclusoIPI", simNao(FFrete->FreteNotaInclusoIPI));
        b.AddField("FreteNotaDistribui", simNao(FFrete->FreteNotaDistribui));
        b.AddField("TotalProdutos", double(TotalProdutos));
        b.AddField("TotalNota", double(TotalNota));
        b.AddField("TipoPagamento", TipoPagamento);
        std::string financeiro;
        FinanceiroNotaToStr(Financeiro, financeiro);
        b.AddField("Financeiro", financeiro);
        // While the invoice has no IdSPED, the stored date follows the arrival date, whatever
        // DataSPED holds.
        b.AddField("DataSPED", IdSPED == 0 ? DataChegada : DataSPED);
        b.AddField("ProdutosEmMaos", simNao(ProdutosEmMaos));
        b.AddField("FinanceiroLancado", simNao(FinanceiroLancado));
        b.AddField("Competencia_Ano", int(CompetenciaAno));
        b.AddField("Competencia_Mes", int(CompetenciaMes));
        b.AddField("EntradaSaida", EntradaSaidaNotaToStr(EntradaSaida));
        b.AddField("EntradaComXML", simNao(EntradaComXML));
        b.AddField("XML", XML);
        b.AddField("Usuario", UsuarioAtual != nullptr ? UsuarioAtual->Nome : std::string());
        // The key goes into the condition only for an update; an insert has already written it as
        // columns.
        if (!inserindo) {
            b.AddWhere("Empresa", CodigoEmpresaAtual());
            b.AddWhere("IdNota", IdNota);
        }
        b.Execute();
    });
    // Registers the competence month for the recipient as the first day of that month: year 2024
    // and month 3 become 1 March 2024. A missing year or a month outside 1 to 12 is skipped, so
    // EncodeDate receives no invalid month.
    if (CompetenciaAno > 0 && CompetenciaMes >= 1 && CompetenciaMes <= 12) {
        TQueryBuilder& b = Builder();
        b.Start(qkUpdateOrInsert, "TNFNCompetencia");
        b.AddField("Competencia", SysUtils::EncodeDate(CompetenciaAno, CompetenciaMes, 1));
        b.AddField("IdPessoa", IdDestinatario);
        b.Execute();
    }
}

// The values gravaTotais writes, in its column order; FCPSTRecolhido stands twice because it feeds
// two columns. A column added there must be added here too, or a change in it alone would not
// trigger the update.
std::vector<Variant> TNotaFiscalEntradaVorn::totaisDoCabecalho() const {
    const TItensNFEntrada& t = *FItens;
    return {Variant(DataConclusao), Variant(t.FCPSTRecolhido), Variant(t.STRecolhido), Variant(t.STAPagar),
            Variant(t.STDevido),    Variant(t.DIFALRecolhido), Variant(t.DIFALDevido), Variant(t.DIFALAPagar),
            Variant(t.FCPSTRecolhido), Variant(t.FCPSTDevido), Variant(t.FCPRecolher())};
}

void TNotaFiscalEntradaVorn::gravaTotais() {
    // The totals have to be current before they are compared, since items were added after the
    // last save.
    FItens->CalculaTotais();
    std::vector<Variant> totais = totaisDoCabecalho();
    // The header holds what the last save wrote of it: the same values
    // again would change nothing.
    if (totais == FTotaisEscritos) {
        return;
    }
    const TItensNFEntrada& t = *FItens;
    TQueryBuilder& b = Builder();
    b.Start(qkUpdate, "TNFNNota");
    b.AddField("DataConclusao", DataConclusao);
    b.AddField("FCPSTRecolhidoValor", t.FCPSTRecolhido);
    b.AddField("IcmsSTRecolhido", t.STRecolhido);
    b.AddField("IcmsSTExtraNota", t.STAPagar);
    b.AddField("IcmsSTDevido", t.STDevido);
    adicionaTotaisDIFALFCP(b, t);
    b.AddWhere("Empresa", CodigoEmpresaAtual());
    b.AddWhere("IdNota", IdNota);
    b.Execute();
    // Stored only after the update succeeded, so a failed one is tried again next time.
    FTotaisEscritos = std::move(totais);
}

// Acts only when the parameter forbids negative stock, the invoice is concluded and it is being
// edited or deleted. It runs after the writes, and its exception reports the first product found
// negative.
void TNotaFiscalEntradaVorn::verificaEstoqueNegativo() {
    if (Parametro(TParametroEnum::GerEstoqueNegativo).AsBoolean() || !(State == rsEditing || State == rsDeleting) ||
        Situacao != snConcluida) {
        return;
    }
    for (const auto& estoque : FEstoques) {
        if (estoque->DisponivelNegativo()) {
            throw DovException("Produto com estoque negativo !!!\r\nProduto.: " + zeros(estoque->IdProduto, 6) + " - " +
                               estoque->Descricao + "\r\n" + "Qtde Negativa: " + FormatNumber(estoque->EstDisponivel, 4));
        }
    }
}

// Despite its name it runs on every save, whatever the situation. It is also where unidentified
// items are given the generic product.
void TNotaFiscalEntradaVorn::ValidaConclusao() {
    if (IdFornecedor == 0) {
        throw EErroValidacao("É necessário informar o fornecedor da nota");
    }
    if (Modelo == "55" && ChaveAcesso.empty()) {
        throw EErroValidacao("É necessário informar a chave de acesso para Notas modelo 55!");
    }
    const int32_t generico = Parametro(TParametroEnum::VdaProdutoGenerico).AsInteger();
    for (int i = 0; i < FItens->Count(); ++i) {
        TItemNFEntrada& item = FItens->GetItem(i);
        if (!item.ProdutoIdentificado) {
            // The supplier's name is taken before the load and put back after it, so the line
            // stays recognisable under the generic product. Without a name in the XML, the generic
            // description remains.
            const std::string nome = item.ProdutoXML.xProd;
            item.Load(generico);
            item.Descricao = nome.empty() ? item.Descricao : nome;
            continue;
        }
        // For products controlled by lot the quantities must match exactly: an item of 10 with
        // lots adding up to 8, or to 12, is refused. Generic items never get here because of the
        // continue above.
        if (item.ControlaLote() && item.Lotes().QuantidadeUtilizada() != item.GetQuantidade()) {
            throw EErroValidacao("Informe o lote de validade do Item: (" + zeros(i + 1, 3) + ") - " +
                                 item.GetDescricaoItem() + ". Pressionando <F8>");
        }
    }
}

void TNotaFiscalEntradaVorn::ValidaCFOPItens() {
    for (int i = 0; i < FItens->Count(); ++i) {
        TItemNFEntrada& item = FItens->GetItem(i);
        TCFOP& cfop = item.GetCFOP();
        // An item passes when its CFOP has a code and its direction agrees with the invoice's: an
        // exit code on an entry invoice is refused, and so is the reverse. grava does not run this
        // check.
        if (cfop.Codigo.empty() || cfop.EhSaida() != (EntradaSaida == esnSaida)) {
            throw EErroSincronia("Não foi possível concluir a nota !!!\r\nCFOP inválido para a operação no Item: (" +
                                 zeros(i + 1, 3) + ") - " + item.GetDescricaoItem());
        }
    }
}

// ---------------------------------------------------------------------------
// What the items see

TGrupoPisCofinsColecao& TNotaFiscalEntradaVorn::GetGruposPisCofins() {
    // Built on first use for the company current at that moment and kept afterwards; Limpa does
    // not discard it.
    if (!FGruposPisCofins) {
        FGruposPisCofins = TGrupoPisCofinsColecao::Create(CodigoEmpresaAtual());
    }
    return *FGruposPisCofins;
}

bool TNotaFiscalEntradaVorn::MovimentaEstoque() {
    // Reversed invoices and the reversals themselves count as concluded here, so they move stock
    // too. The operation must also allow it and the goods must be in hand.
    const bool concluida = Situacao == snConcluida || Situacao == snEstornada || Situacao == snEstorno;
    return concluida && FOperacao->MovimentaEstoque && ProdutosEmMaos;
}

bool TNotaFiscalEntradaVorn::MovimentaEstoqueContabil() {
    const bool concluida = Situacao == snConcluida || Situacao == snEstornada || Situacao == snEstorno;
    return concluida && FOperacao->MovimentaEstoqueContabil && ProdutosEmMaos;
}

bool TNotaFiscalEntradaVorn::GetFreteInclusoICMS() { return FFrete->FreteNotaInclusoICMS; }

std::string TNotaFiscalEntradaVorn::GetUFEmpresa() {
    // Without a current company or an address the answer is an empty text, not an error.
    if (EmpresaAtual == nullptr || EmpresaAtual->GetEndereco() == nullptr) {
        return {};
    }
    return EmpresaAtual->GetEndereco()->GetUF();
}

std::string TNotaFiscalEntradaVorn::GetUFFornecedor() {
    // The state in the supplier's own record comes before the one in its address, which serves
    // only when the first is empty.
    return !FFornecedor->UF.empty() ? FFornecedor->UF : FFornecedor->Endereco().GetUF();
}

bool TNotaFiscalEntradaVorn::GetCreditoOutorgado() {
    return EmpresaAtual != nullptr && EmpresaAtual->GetCreditoOutorgado();
}

TContribuinte& TNotaFiscalEntradaVorn::GetContribuinte() {
    // Read once and kept. The object is created before the company is loaded, so when the company
    // row is missing the defaults stay and later calls do not query again.
    if (!FContribuinte) {
        FContribuinte = std::make_unique<TContribuinte>();
        auto emp = TEmpresa::Create();
        try {
            emp->Load(CodigoEmpresaAtual());
            FContribuinte->Atividade = uint8_t(emp->Atividade);
            FContribuinte->CreditoOutorgado = emp->CreditoOutorgado;
            FContribuinte->CreditoIcms = {emp->CreditoIcmsLimitado, emp->CreditoIcmsLimiteMaximo,
                                          emp->CreditoIcmsForcarCalculo};
            FContribuinte->SegmentosMercadoria = emp->SegmentosMercadoria;
        } catch (const ERecordNotFound&) {
            // No company row: the profile keeps its defaults.
        }
    }
    return *FContribuinte;
}

// Compares the supplier's state with that of the recipient's address, not with GetUFEmpresa.
bool TNotaFiscalEntradaVorn::Interestadual() { return GetUFFornecedor() != FDestinatario->Endereco().GetUF(); }

// ---------------------------------------------------------------------------
// The supplier's XML

void TNotaFiscalEntradaVorn::CarregaXML(std::string_view xml, std::string_view origem) {
    TNFe nfe;
    // Only the reading of the XML is translated into EArquivoDFeInvalido; errors from the steps
    // below reach the caller as they are.
    try {
        nfe = ULeitorNFe::LeNFe(xml, origem);
    } catch (const std::exception& e) {
        throw EArquivoDFeInvalido(std::string("Arquivo XML Inválido: ") + e.what());
    }
    // The order is needed: ImportaItemXML looks products up by supplier and by recipient, so both
    // must be set before the items are read.
    CarregaDadosPrincipais(nfe);
    carregaEmitente(nfe);
    carregaDestinatario(nfe);
    carregaItensXML(nfe);
    EntradaComXML = true;
    XML = nfe.XML;
}

void TNotaFiscalEntradaVorn::CarregaDadosPrincipais(const TNFe& nfe) {
    LogInfo("Carregando dados principais da nota");
    Nota = nfe.ide.nNF;
    DataEmissao = nfe.ide.dEmi;
    // The arrival is today without a time of day, and the SPED date starts out equal to it.
    DataChegada = SysUtils::Date();
    DataSPED = DataChegada;
    ChaveAcesso = nfe.ChaveAcesso();
    SetModelo(nfe.ide.mod);
    Serie = nfe.ide.serie;
    // The first item's CFOP stands for the header; an XML without items leaves it empty.
    CFOP = nfe.det.empty() ? std::string() : nfe.det.front().Prod.CFOP;
    const TICMSTotNFe& t = nfe.ICMSTot;
    IcmsBaseCalculo = t.vBC.ToDouble();
    IcmsValor = t.vICMS.ToDouble();
    IcmsSTBaseCalculo = t.vBCST.ToDouble();
    IcmsSTValor = t.vST.ToDouble();
    IcmsDesonValor = t.vICMSDeson.ToDouble();
    FCPSTRecolhidoValor = t.vFCPST.ToDouble();
    IPIValor = t.vIPI.ToDouble();
    ValorPis = t.vPIS.ToDouble();
    ValorCofins = t.vCOFINS.ToDouble();
    Seguro = t.vSeg.ToDouble();
    Descontos = t.vDesc.ToDouble();
    Outros = t.vOutro.ToDouble();
    SetTotalProdutos(t.vProd.ToDouble());
    SetTotalNota(t.vNF.ToDouble());
    IcmsSTIncluso = IPIIncluso = SeguroIncluso = true;
    IcmsDesonIncluso = DescontosDistribui = DeduzirDescBaseIcms = OutrosDistribui = false;
    IcmsSTExtraNota = Acrescimos = Despesas = Quantidade = 0;
    SetTipoPagamento(nfe.ide.indPag);
    // The XML states the direction from the issuer's side, so it is turned round: the issuer's
    // exit, tpNF 1, is an entry here, and tpNF 0 becomes an exit.
    EntradaSaida = nfe.ide.tpNF == 0 ? esnSaida : esnEntrada;
    FFrete->FreteExtra = 0;
    // Comes after SetModelo, which overwrites the freight type according to the model.
    FFrete->FreteNotaTipo = std::to_string(nfe.modFrete);
    FFrete->FreteNotaValor = t.vFrete.ToDouble();
    FFrete->FreteNotaAliquota = 0;
    FFrete->FreteNotaICMS = 0;
    FFrete->FreteNotaInclusoICMS = true;
    FFrete->FreteNotaInclusoIPI = true;
}

void TNotaFiscalEntradaVorn::carregaEmitente(const TNFe& nfe) {
    LogInfo("Carregando dados do Emissor da Nota");
    // Suppliers keep the digits of their document (as one registered here
    // does): an issuer's CNPJ written with its punctuation is the same one.
    std::unique_ptr<TFornecedor> fornecedor = TFornecedor::LocalizaPorCPFCNPJ(OnlyNumbers(nfe.emit.CNPJCPF));
    if (!fornecedor) {
        LogInfo("Fornecedor não encontrado, cadastrando novo Fornecedor");
        TEmitenteNFe emitente(nfe.emit);
        fornecedor = TFornecedor::CreateDoEmitente(emitente);
        fornecedor->Obs = DovClasses::TStringList{kObservacaoAutomatica};
        fornecedor->Save();
        // Set only when this import registered the supplier; one that was found leaves the flag as
        // it was.
        FornecedorCadastrado = true;
    }
    FFornecedor = std::move(fornecedor);
    const int32_t id = FFornecedor->IdFornecedor;
    IdFornecedor = 0;
    // Loads the supplier again by its id and sets IdFornecedor, which the product look-ups of the
    // items use.
    SetIdFornecedor(id);
}

void TNotaFiscalEntradaVorn::carregaDestinatario(const TNFe& nfe) {
    // An XML without the recipient's document leaves the current recipient in place.
    if (nfe.dest.CNPJCPF.empty()) {
        return;
    }
    LogInfo("Carregando dados do destinatario");
    // When found, the client is loaded straight into FDestinatario and only the id has to be
    // copied.
    if (FDestinatario->CarregaPorCPFCNPJ(nfe.dest.CNPJCPF)) {
        IdDestinatario = FDestinatario->IdCliente;
        return;
    }
    LogInfo("Destinatário não encontrado, cadastrando novo destinatário");
    TParticipante participante;
    const TDestNFe& d = nfe.dest;
    participante.Nome = d.xNome;
    participante.CNPJCPF = d.CNPJCPF;
    participante.IE = d.IE;
    participante.Fone = d.EnderDest.fone;
    participante.Logradouro = d.EnderDest.xLgr;
    participante.Numero = d.EnderDest.nro;
    participante.Complemento = d.EnderDest.xCpl;
    participante.Bairro = d.EnderDest.xBairro;
    participante.Endereco = {d.EnderDest.cMun, d.EnderDest.xMun, d.EnderDest.UF, d.EnderDest.CEP, d.EnderDest.cPais,
                             d.EnderDest.xPais};
    std::unique_ptr<TCliente> cliente = TCliente::CreateDoParticipante(participante);
    cliente->Obs = kObservacaoAutomatica;
    cliente->Save();
    IdDestinatario = cliente->IdCliente;
    // The new client is copied into the existing record after its save, so the copy is made from a
    // client that already has its id.
    FDestinatario->Assign(*cliente);
}

void TNotaFiscalEntradaVorn::carregaItensXML(const TNFe& nfe) {
    // Items from an earlier load would otherwise be mixed with those of the XML, and Quantidade is
    // summed anew for the same reason.
    FItens->Clear();
    Quantidade = 0;
    const int n = int(nfe.det.size());
    for (int i = 0; i < n; ++i) {
        LogInfo("Carregando item  " + zeros(i + 1, 3) + "/" + zeros(n, 3) + " do arquivo XML");
        auto item = TItemNFEntrada::Create();
        item->Nota = this;
        item->CarregaDoXML(nfe.det[size_t(i)]);
        ImportaItemXML(*item, nfe.det[size_t(i)]);
        // Read before the move, after which the pointer is null. An item with quantity zero is
        // dropped by AdicionaItem and adds nothing to the sum.
        const double qtde = item->GetQuantidade();
        AdicionaItem(std::move(item));
        Quantidade += qtde;
    }
    // The taxes are applied over the complete list, and the PMC is prepared only after that.
    AplicaTributacaoItens();
    for (int i = 0; i < FItens->Count(); ++i) {
        LogInfo("Preparando o valor do PMC do item " + zeros(i + 1, 3));
        FItens->GetItem(i).PreparaPMC();
    }
}

// Links an XML item to a product through the supplier's product link. A link to a real product
// fills the item from it; no link, or one to the generic product, gives the generic product with
// the supplier's name, code and unit.
void TNotaFiscalEntradaVorn::ImportaItemXML(TItemNFEntradaBase& item, const TDetNFe& det) {
    TProdutoFornecedor& vinculo = item.GetProdutoFornecedor();
    const bool achou = vinculo.LocalizaItemXML(uint8_t(FFornecedor->FormaDeSincronismo), IdFornecedor,
                                               item.ProdutoXML.cProd, item.ProdutoXML.cEAN);
    // Stays false for generic items, which makes ValidaConclusao load the generic product for them
    // again on saving.
    item.ProdutoIdentificado = false;
    const int32_t generico = Parametro(TParametroEnum::VdaProdutoGenerico).AsInteger();
    const auto configuracaoDoVinculo = [&] {
        TTributacaoICMS& icms = item.ICMS();
        icms.STExtraManual = vinculo.IcmsSubDevidoManual;
        icms.ReducaoProprio = vinculo.IcmsPropriopRedBC;
        icms.AliquotaProprio = vinculo.IcmsPropriopICMS;
        icms.ReducaoSTExtra = vinculo.IcmsSubDevidopRedBC;
        icms.MVAExtra = vinculo.IcmsSubDevidopMVA;
        icms.AliquotaSTExtra = vinculo.IcmsSubDevidopICMS;
    };
    if (achou && vinculo.IdProduto != generico) {
        item.Load(vinculo.IdProduto);
        // With these supplier settings the XML's NCM and CEST replace the product's. Without them
        // the XML only fills in a code the product lacks, as the two tests further down do.
        if (FFornecedor->AtualizaNCM) {
            item.NCM().CarregaNCM(det.Prod.NCM, 0, 2);
        }
        if (FFornecedor->AtualizaCEST) {
            item.CEST().CEST = det.Prod.CEST;
        }
        if (item.NCM().Codigo.empty()) {
            item.NCM().CarregaNCM(det.Prod.NCM, 0, 2);
        }
        if (item.CEST().CEST.empty()) {
            item.CEST().CEST = det.Prod.CEST;
        }
        // Converts supplier packages to stock units and keeps the gross total: 2 boxes of 12
        // costing 240 become a quantity of 24 at 240 / 24 = 10 each. A package of 1 or less
        // changes nothing.
        if (vinculo.QtdeEmbalagem > Currency(1)) {
            item.Qtde = vinculo.QtdeEmbalagem.ToDouble() * det.Prod.qCom;
            item.Valor = item.TotalBruto / item.Qtde;
        }
        item.CalculaICMSST();
        configuracaoDoVinculo();
        item.ProdutoIdentificado = true;
    } else {
        try {
            item.Load(generico);
        } catch (const ERecordNotFound&) {
            throw ERecordNotFound("Produto genérico não configurado no sistema");
        }
        item.Descricao = det.Prod.xProd;
        item.Codigo = det.Prod.cProd;
        item.SetUnidade(MontaUndMedida(det.Prod.uCom, 1));
    }
    item.SincronizaNCM();
    item.DefineGrupoICMS(0);
    item.SincronizaCEST();
    item.CalculaICMSST();
    // Applied again after the ICMS group and the ST calculation, so the link's own rates are the
    // last ones written to these fields here.
    configuracaoDoVinculo();
    const TICMS& icms = det.Imposto.ICMS;
    item.FCPST().Recolhido.Base = icms.vBCFCPST.ToDouble();
    item.FCPST().Recolhido.Aliquota = icms.pFCPST.ToDouble();
    item.FCPST().Recolhido.Valor = icms.vFCPST.ToDouble();
    // Only the first medicine entry of the item is used; its code goes both to the item and to the
    // data kept from the XML.
    if (!det.med.empty()) {
        item.CodMSaude = det.med.front().cProdANVISA;
        item.MedicamentoXML.cProdANVISA = det.med.front().cProdANVISA;
        item.MedicamentoXML.vPMC = det.med.front().vPMC;
    }
    TProdutoDestinatario& destinatario = item.ProdutoDestinatario();
    // The DIFAL setting is changed only when there is a record for this supplier, recipient and
    // supplier's product code; otherwise the item keeps what the taxation gave it.
    if (LocalizaProdutoDestinatario(destinatario, IdFornecedor, IdDestinatario, SysUtils::Trim(det.Prod.cProd))) {
        item.Tributacao().GetDIFAL().Aplicar = destinatario.DIFALAplica;
    }
}
