/*
 * Carries one line of a purchase invoice from reading to writing. An item is filled from a stored
 * row or from the supplier's XML, is given its NCM, CEST, ICMS group and CFOP, has its taxes and
 * costs worked out, and is then written. The arithmetic is done in UCalculosNFEntrada; the methods
 * here gather its inputs from the item, its product, the note and the parameters, and store the
 * results. Much of the tax work returns at once while Nota is null, so an item has to be joined to
 * its note first. TItensNFEntrada owns the items, joins them to the note, runs these steps in
 * order and adds up the totals.
 */
#include "converter/engine/UItemNFEntradaVorn.h"

#include "converter/engine/UCalculosNFEntrada.h"
#include "domain/masterdata/UCEST.h"
#include "domain/masterdata/UCFOP.h"
#include "domain/masterdata/UCargaOperacional.h"
#include "domain/masterdata/UContribuinte.h"
#include "domain/masterdata/UCustos.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "domain/masterdata/UEstoque.h"
#include "domain/masterdata/UFornecedor.h"
#include "domain/masterdata/UICMS.h"
#include "domain/masterdata/ULoteProduto.h"
#include "domain/masterdata/UModuloTributario.h"
#include "domain/masterdata/UMovimentoProduto.h"
#include "domain/masterdata/UNCM.h"
#include "domain/masterdata/UPISCOFINS.h"
#include "domain/masterdata/UProduto.h"
#include "domain/masterdata/UTributacao.h"
#include "domain/masterdata/UTributacaoItem.h"
#include "domain/purchasing/UMedicamento.h"
#include "domain/purchasing/UNotaFiscalEntradaIntf.h"
#include "domain/purchasing/UOperacaoNotaEntrada.h"
#include "foundation/DovErrorList.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovLog.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UParametros.h"
#include "platform/DataSet.h"
#include "platform/NFeTipos.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <algorithm>

namespace {

bool parametroSim(TParametroEnum p) { return Parametro(p).AsBoolean(); }

int32_t produtoGenerico() { return Parametro(TParametroEnum::VdaProdutoGenerico).AsInteger(); }

// The company of kind 8 is a pharmacy.
bool empresaFarmacia() { return EmpresaAtual != nullptr && EmpresaAtual->GetTipo() == 8; }

// Only the exact text "S" counts as yes; a lower-case "s", an empty text or a "1" reads as no.
bool sim(TMemDataSet& ds, const char* coluna) { return ds.FieldByName(coluna).AsString() == "S"; }
double valor(TMemDataSet& ds, const char* coluna) { return ds.FieldByName(coluna).AsFloat(); }
std::string texto(TMemDataSet& ds, const char* coluna) { return ds.FieldByName(coluna).AsString(); }
int32_t inteiro(TMemDataSet& ds, const char* coluna) { return ds.FieldByName(coluna).AsInteger(); }

// A PIS or COFINS CST as the row keeps it: the ordinal in the list (how
// the items write it; no ordinal is also a code text), or a code text.
template <class E>
E cstGravado(const std::string& texto) {
    // The text is tried as a code first and as a position in the list only when no code matches
    // it.
    if (auto valor = TryNFeValor<E>(texto)) {
        return *valor;
    }
    int ordinal = 0;
    // The bound keeps the cast inside the code list: with a list of n codes, 0 to n - 1 pass,
    // while n and negative numbers do not.
    if (SysUtils::TryStrToInt(texto, ordinal) && ordinal >= 0 && size_t(ordinal) < TListaNFe<E>::Codigos().size()) {
        return E(ordinal);
    }
    // Reached by text that is neither a code nor a number and by numbers outside the list;
    // NFeValor decides what becomes of them.
    return NFeValor<E>(texto);
}

}  // namespace

// ---------------------------------------------------------------------------
// TProdutoDestinatario

const TRecordSchema<TProdutoDestinatario>& TProdutoDestinatario::Schema() {
    // Built once, on the first call, and shared by all records of the type. The issuer, the
    // recipient and the product code form the key; DIFALAplica is the one value kept under it, so
    // saving the same three again is meant to change that value and not to add a row.
    static const TRecordSchema<TProdutoDestinatario> schema{
        "TEstProdutoDestinatario",
        {
            Col("IdEmitente", &TProdutoDestinatario::IdEmitente, Key),
            Col("IdDestinatario", &TProdutoDestinatario::IdDestinatario, Key),
            Col("CodigoProduto", &TProdutoDestinatario::CodigoProduto, Key),
            Col("DIFALAplica", &TProdutoDestinatario::DIFALAplica),
        },
        {.Form = TWriteForm::UpdateOrInsert, .Validation = TValidation::Ignore, .AnyState = true}};
    return schema;
}

// A record with an incomplete key is passed over and still reported as true, so a caller cannot
// tell from the result that a row was written. An item whose recipient id is 0, for example,
// leaves nothing in the table.
bool TProdutoDestinatario::Save() {
    if (IdEmitente <= 0 || IdDestinatario <= 0 || CodigoProduto.empty()) {
        return true;
    }
    return TTableRecord<TProdutoDestinatario>::Save();
}

// Looks one key up and loads it into registro. An empty product code returns false without a
// query, and when no row is found registro is not loaded, so its fields must not be read as the
// answer to this search.
bool LocalizaProdutoDestinatario(TProdutoDestinatario& registro, int32_t idEmitente, int32_t idDestinatario,
                                 std::string_view codigoProduto) {
    if (codigoProduto.empty()) {
        return false;
    }
    TSQLQuery& q = registro.Query();
    // The query belongs to the record and may still be open from an earlier search, so it is
    // closed before its text is replaced.
    q.Close();
    q.SQL().SetText(
        "SELECT * FROM TEstProdutoDestinatario WHERE IdEmitente = :IdEmitente AND IdDestinatario = :IdDestinatario "
        "AND CodigoProduto = :CodigoProduto");
    q.ParamByName("IdEmitente").SetAsInteger(idEmitente);
    q.ParamByName("IdDestinatario").SetAsInteger(idDestinatario);
    q.ParamByName("CodigoProduto").SetAsString(std::string(codigoProduto));
    q.Open();
    if (q.IsEmpty()) {
        return false;
    }
    registro.LoadFromDataSet(q.DataSet());
    return true;
}

// ---------------------------------------------------------------------------
// The item

TItemNFEntradaBase::~TItemNFEntradaBase() = default;

// Creates the parts that the other methods use without a null check. The costs, the earlier costs,
// the supplier's product record and the ICMS group are left out on purpose of this list: their
// getters create them when first asked for. A null FProdutoFornecedor therefore means that nobody
// has asked for that record yet.
void TItemNFEntradaBase::Initialize() {
    Qtde = 1.0;
    ItemRetalho = false;
    FProduto = UProduto::ClasseProduto();
    FICMS = std::make_unique<TTributacaoICMS>("90");
    FPIS = std::make_unique<TTributacao>("99");
    FCOFINS = std::make_unique<TTributacao>("99");
    FIPI = std::make_unique<TTributacaoIPI>("49");
    FFCPST = std::make_unique<TFCPST>();
    FNCM = TNcmItemNota::Create();
    FCEST = TCEST::Create();
    FCFOPRegistro = TCFOP::Create();
    FTributacao = TTributacaoItem::Create();
    FAbcFarma = std::make_unique<TABCFarma>();
    FLotes = std::make_unique<ULoteProduto::TLotesUtilizados>();
    FProdutoDestinatario = TProdutoDestinatario::Create();
}

std::unique_ptr<TItemNFEntradaBase> TItemNFEntradaBase::CreateComDescricao(std::string_view descricao, double qtde) {
    auto item = Create();
    item->Descricao = std::string(descricao);
    item->Qtde = qtde;
    return item;
}

// Create is static, so the derived class needs this twin of the base method to build and return a
// TItemNFEntrada.
std::unique_ptr<TItemNFEntrada> TItemNFEntrada::CreateComDescricao(std::string_view descricao, double qtde) {
    auto item = Create();
    item->Descricao = std::string(descricao);
    item->Qtde = qtde;
    return item;
}

// Creates the item's own costs on first use; later calls return the same object, which
// CalculaCustos fills and the price methods read.
TCustos& TItemNFEntradaBase::GetCustos() {
    if (!FCustos) {
        FCustos = TCustos::Create();
    }
    return *FCustos;
}

// Gives the costs the product had before this purchase. As long as the factory cost held here is
// not above 0, each call copies the product's current and average values again; once it is above 0
// the figures stand still. With a product cost of 10.00 the first call keeps 10.00, and a later
// change of the product to 12.00 does not alter it.
TCustos& TItemNFEntradaBase::GetCustosAnteriores() {
    if (!FCustosAnteriores) {
        FCustosAnteriores = TCustos::Create();
    }
    if (!(FCustosAnteriores->Fabrica.Atual > 0)) {
        const TCustos& p = FProduto->Custos();
        for (auto [de, para] : {std::pair{&p.Fabrica, &FCustosAnteriores->Fabrica},
                                std::pair{&p.Nota, &FCustosAnteriores->Nota},
                                std::pair{&p.Reposicao, &FCustosAnteriores->Reposicao}}) {
            para->Atual = de->Atual;
            para->MedioAtual = de->MedioAtual;
        }
    }
    return *FCustosAnteriores;
}

// The first call creates an empty record, after which the tests on FProdutoFornecedor in
// SincronizaNCM, DefineOrigemNCM and DefineOrigemCEST find one. Those methods test the field
// itself because this getter never gives null.
TProdutoFornecedor& TItemNFEntradaBase::GetProdutoFornecedor() {
    if (!FProdutoFornecedor) {
        FProdutoFornecedor = TProdutoFornecedor::Create();
    }
    return *FProdutoFornecedor;
}

TGrupoICMS& TItemNFEntradaBase::GetGrupoICMS() {
    if (!FGrupoICMS) {
        FGrupoICMS = TGrupoICMS::Create();
    }
    // The loaded group is kept until IdGrupoICMS differs from its id, so assigning a new id is
    // enough to have the next call load it. The object stays the same, and a reference taken
    // earlier shows the new group too.
    if (FGrupoICMS->IdTributacao != IdGrupoICMS) {
        try {
            FGrupoICMS->Load(IdGrupoICMS);
        } catch (const ERecordNotFound&) {
            // A group the target lacks classifies as taxed, with no rates.
            FGrupoICMS->Limpa();
        }
    }
    return *FGrupoICMS;
}

// Ties the item to a product and takes over its description, code, group kind, margin and NCM. A
// positive id equal to the present one returns at once, which keeps what was changed on the item
// since. Id 0 is not covered by that shortcut and goes on to the product's own Load.
void TItemNFEntradaBase::Load(int idProduto) {
    if (idProduto > 0 && idProduto == IdProduto) {
        return;
    }
    FProduto->Load(idProduto);
    // The id is taken from the loaded record and not from the argument, so the item agrees with
    // what the product holds.
    IdProduto = FProduto->IdProduto;
    IdProdutoPrincipal = FProduto->IdProdutoPrincipal;
    GrupoTipo = FProduto->FinalidadeGrupo();
    Descricao = FProduto->Descricao;
    // SetMargem also works out the sale price, which reads the product's loads, so it has to
    // follow the product's Load.
    SetMargem(FProduto->MargemLucro);
    Codigo = FProduto->CodFabricante;
    FNCM->AtribuiNCM(FProduto->NCM(), 1);
    FLotes->DefineIdProdutoPrincipal(IdProdutoPrincipal);
}

// Reads the product again but, unlike Load, leaves the item's description, code, margin and NCM
// alone. Only the main product id is passed on, because the lots have to point to the same main
// product as the item.
void TItemNFEntradaBase::RecarregaProduto() {
    FProduto->Recarrega();
    IdProdutoPrincipal = FProduto->IdProdutoPrincipal;
    FLotes->DefineIdProdutoPrincipal(IdProdutoPrincipal);
}

void TItemNFEntradaBase::LoadFromDataSet(TMemDataSet& ds) {
    // The product comes first: the costs, the NCM, the CEST and the margin below are read from it,
    // and the row's own values then replace some of what Load set.
    Load(inteiro(ds, "IdProduto"));
    IdMovimento = inteiro(ds, "IdMovimento");
    // GravaMovimento stores the quantity of an outgoing note as negative. The item itself works
    // with the plain amount, so a stored -5 becomes 5 here and gets its sign back from the note
    // when it is written.
    Qtde = std::abs(valor(ds, "Qtde"));
    MovimentaEstoque = inteiro(ds, "MovimentaEstoque") == 1;
    MovimentaEstoqueContabil = inteiro(ds, "MovimentaEstoqueContabil") == 1;
    Valor = valor(ds, "Valor");
    TotalBruto = valor(ds, "TotalBruto");
    Desconto.Valor = valor(ds, "Desconto");
    Desconto.Percentual = valor(ds, "DescontoPercentual");
    Desconto.EmValor = sim(ds, "DescontoEmValor");
    // A line that matched no product is kept under the generic product of the parameters, and this
    // flag tells the two apart for the rest of the class.
    ProdutoIdentificado = IdProduto != produtoGenerico();

    // The earlier costs stored with the movement replace those GetCustosAnteriores copies from the
    // product. When the row has no factory cost above 0 nothing is set here, and the first later
    // call takes the product's present costs.
    if (valor(ds, "Fabrica_Atual") > 0) {
        TCustos& anteriores = GetCustosAnteriores();
        anteriores.Fabrica.Atual = valor(ds, "Fabrica_Atual");
        anteriores.Fabrica.MedioAtual = valor(ds, "Fabrica_MedioAtual");
        anteriores.Nota.Atual = valor(ds, "Nota_Atual");
        anteriores.Nota.MedioAtual = valor(ds, "Nota_MedioAtual");
        anteriores.Reposicao.Atual = valor(ds, "Reposicao_Atual");
        anteriores.Reposicao.MedioAtual = valor(ds, "Reposicao_MedioAtual");
    }

    // An identified item takes its NCM and CEST from the product as it is now. For the generic
    // product those would say nothing about the line, so the description, code, ICMS group and
    // classification come from the row.
    if (ProdutoIdentificado) {
        FNCM->AtribuiNCM(FProduto->NCM(), 1);
        SetCEST(FProduto->CEST());
    } else {
        Descricao = texto(ds, "xml_xProd");
        Codigo = texto(ds, "xml_cProd");
        CFOP = texto(ds, "xml_CFOP");
        IdGrupoICMS = inteiro(ds, "IdGrupoICMS");
        // The stored NCM is preferred; only when it is empty is the supplier's XML code used, with
        // exception 0 and origin 2. An exception that is no number also reads as 0.
        if (!texto(ds, "NCM_CODIGO").empty()) {
            FNCM->CarregaNCM(texto(ds, "NCM_Codigo"), SysUtils::StrToIntDef(texto(ds, "NCM_Excecao"), 0), 1);
        } else {
            FNCM->CarregaNCM(texto(ds, "xml_NCM"), 0, 2);
        }
        FCEST->CarregaPorCEST(texto(ds, "CEST_CODIGO"));
    }

    GrupoIcms.Origem = uint8_t(inteiro(ds, "GrupoICMS_ORIGEM"));
    GrupoIcms.IdGrupo = IdGrupoICMS;
    // The stored origin replaces the 1 or 2 just set. GravaProdutoNota writes it to this same
    // column, so an origin of 4, which SincronizaNCM leaves untouched, survives writing and
    // reading.
    FNCM->Origem = uint8_t(inteiro(ds, "NCM_STATUS"));
    FCEST->AliqMVA = valor(ds, "CEST_MVA");
    FCEST->AliqMVA1 = valor(ds, "CEST_MVA_NOCO");
    FCEST->Mensagem = texto(ds, "CEST_MENSAGEM");
    FCEST->Origem = uint8_t(inteiro(ds, "CEST_ORIGEM"));
    FCEST->Status = uint8_t(inteiro(ds, "CEST_STATUS"));

    TTributacaoICMS& icms = *FICMS;
    icms.CST = texto(ds, "CSTIcms");
    icms.Base = valor(ds, "IcmsBaseCalculo");
    icms.Reducao = valor(ds, "IcmsReducao");
    icms.Aliquota = valor(ds, "IcmsAliquota");
    icms.Valor = valor(ds, "IcmsValor");
    icms.AliquotaCreditoSN = valor(ds, "ICMSpCredSN");
    icms.ValorCreditoSN = valor(ds, "ICMSvCredICMSSN");
    icms.ModalidadeBCST = uint8_t(NFeValor<TDeterminacaoBaseIcmsST>(texto(ds, "IcmsSubModBCST")));
    icms.MargemST = valor(ds, "IcmsSubMargem");
    icms.BaseST = valor(ds, "IcmsSubBaseCalculo");
    icms.AliquotaST = valor(ds, "IcmsSubAliquota");
    icms.ValorST = valor(ds, "IcmsSubValor");
    icms.ValorSTRecolhido = valor(ds, "IcmsSubRecolhido");
    icms.ReducaoProprio = valor(ds, "IcmsPropriopRedBC");
    icms.AliquotaProprio = valor(ds, "IcmsPropriopICMS");
    icms.STExtraManual = sim(ds, "IcmsSubExtraManual");
    icms.BaseBrutaSTExtra = valor(ds, "IcmsSubExtraBCBruta");
    icms.MVAExtra = valor(ds, "IcmsSubExtrapMVA");
    icms.ReducaoSTExtra = valor(ds, "IcmsSubExtrapRedBC");
    icms.BaseSTExtra = valor(ds, "IcmsSubExtraBase");
    icms.AliquotaSTExtra = valor(ds, "IcmsSubExtraAliq");
    icms.ValorSTExtra = valor(ds, "IcmsSubExtraValor");
    icms.ValorSTDevido = valor(ds, "IcmsSubExtraDevido");
    FFCPST->Recolhido.Base = valor(ds, "FCPSTRecolhidoBaseCalculo");
    FFCPST->Recolhido.Aliquota = valor(ds, "FCPSTRecolhidoAliquota");
    FFCPST->Recolhido.Valor = valor(ds, "FCPSTRecolhidoValor");
    FFCPST->Devido.Base = valor(ds, "FCPSTDevidoBaseCalculo");
    FFCPST->Devido.Aliquota = valor(ds, "FCPSTDevidoAliquota");
    FFCPST->Devido.Valor = valor(ds, "FCPSTDevidoValor");
    FIPI->CST = texto(ds, "IPICST");
    FIPI->Base = valor(ds, "IPIBaseCalculo");
    FIPI->Aliquota = valor(ds, "IPIPercentual");
    FIPI->Valor = valor(ds, "IPIValor");
    FIPI->EmValor = sim(ds, "IPIEmValor");
    // PIS and COFINS share the same four column endings: the prefix "Pis" gives PisCST,
    // PisBaseCalculo, PisAliquota and PisValor, and "Cofins" gives the matching set.
    for (auto [tributo, prefixo] : {std::pair{FPIS.get(), std::string("Pis")}, std::pair{FCOFINS.get(), std::string("Cofins")}}) {
        tributo->CST = texto(ds, (prefixo + "CST").c_str());
        tributo->Base = valor(ds, (prefixo + "BaseCalculo").c_str());
        tributo->Aliquota = valor(ds, (prefixo + "Aliquota").c_str());
        tributo->Valor = valor(ds, (prefixo + "Valor").c_str());
    }

    OrigMercadoria = uint8_t(NFeValor<TOrigemMercadoria>(texto(ds, "OrigMercadoria")));
    BaseIsentas = valor(ds, "BaseIsentas");
    Outros = valor(ds, "Outros");
    Seguro = valor(ds, "Seguro");
    Acrescimo = valor(ds, "Acrescimo");
    Despesas = valor(ds, "Despesas");
    FreteExtra = valor(ds, "FreteExtra");
    FreteNota = valor(ds, "FreteNota");
    FreteNotaAliquota = valor(ds, "FreteNotaAliquota");
    FreteNotaIcms = valor(ds, "FreteNotaIcms");
    CFOP = texto(ds, "CFOP");
    // In a pharmacy SetMargem writes the margin into FAbcFarma. It therefore has to run before the
    // stored AbcFarmaMargem is set below, or the product's margin would replace the one kept with
    // the note.
    SetMargem(FProduto->MargemLucro);
    NumeroSerie = texto(ds, "NumeroSerie");
    CodMSaude = texto(ds, "xml_med_cProdANVISA");
    FAbcFarma->SetCusto(valor(ds, "AbcFarmaCusto"));
    FAbcFarma->SetMargem(valor(ds, "AbcFarmaMargem"));
    FAbcFarma->SetPreco(valor(ds, "AbcFarmaPreco"));
    FAbcFarma->Mensagem = texto(ds, "AbcFarmaMsg");
    // In a pharmacy, the code of the product's medicine record takes the place of the one read
    // from the XML columns. A product without such a record keeps the XML code.
    if (empresaFarmacia()) {
        if (auto* medicamento = dynamic_cast<TMedicamento*>(FProduto->GetParticularidades())) {
            CodMSaude = medicamento->CodMSaude;
        }
    }
    // The group kind stored with the row wins over the product's present one, which Load had set.
    GrupoTipo = uint8_t(inteiro(ds, "IdGrupoTipo"));

    ProdutoXML.nItem = inteiro(ds, "xml_nItem");
    ProdutoXML.cProd = texto(ds, "xml_cProd");
    ProdutoXML.xProd = texto(ds, "xml_xProd");
    ProdutoXML.cEAN = texto(ds, "xml_cEAN");
    ProdutoXML.cEANTrib = texto(ds, "xml_cEANTrib");
    ProdutoXML.NCM = texto(ds, "xml_NCM");
    ProdutoXML.CEST = texto(ds, "xml_CEST");
    ProdutoXML.CFOP = texto(ds, "xml_CFOP");
    ProdutoXML.uCom = texto(ds, "xml_uCom");
    ProdutoXML.qCom = ds.FieldByName("xml_qCom").AsCurrency();
    ProdutoXML.vUnCom = ds.FieldByName("xml_vUnCom").AsCurrency();
    ProdutoXML.vProd = ds.FieldByName("xml_vProd").AsCurrency();
    ProdutoXML.uTrib = texto(ds, "xml_uTrib");
    ProdutoXML.qTrib = ds.FieldByName("xml_qTrib").AsCurrency();
    ProdutoXML.vUnTrib = ds.FieldByName("xml_vUnTrib").AsCurrency();
    MedicamentoXML.cProdANVISA = texto(ds, "xml_med_cProdANVISA");
    MedicamentoXML.vPMC = ds.FieldByName("xml_med_vPMC").AsCurrency();
    TPIS& pis = Imposto.PIS;
    pis.CST = cstGravado<TCSTPis>(texto(ds, "xml_Pis_CST"));
    pis.vBC = Currency(valor(ds, "xml_Pis_vBC"));
    pis.pPIS = Currency(valor(ds, "xml_Pis_pPis"));
    pis.vPIS = Currency(valor(ds, "xml_Pis_vPis"));
    pis.qBCProd = Currency(valor(ds, "xml_Pis_qBCProd"));
    pis.vAliqProd = Currency(valor(ds, "xml_Pis_vAliqProd"));
    TCOFINS& cofins = Imposto.COFINS;
    cofins.CST = cstGravado<TCSTCofins>(texto(ds, "xml_Cofins_CST"));
    cofins.vBC = Currency(valor(ds, "xml_Cofins_vBC"));
    cofins.pCOFINS = Currency(valor(ds, "xml_Cofins_pCofins"));
    cofins.vCOFINS = Currency(valor(ds, "xml_Cofins_vCofins"));
    cofins.qBCProd = Currency(valor(ds, "xml_Cofins_qBCProd"));
    cofins.vAliqProd = Currency(valor(ds, "xml_Cofins_vAliqProd"));
    MarkLoaded();
}

// Starts from an empty list, so repeated calls do not pile up messages; ValidaItem itself only
// adds to the list it is given.
bool TItemNFEntradaBase::Validate() {
    ErrorList().Clear();
    return ValidaItem(ErrorList());
}

// Item 3 named "Parafuso" with serial number "A1" gives "3 - Parafuso (A1)"; without a serial
// number the brackets are left out. ValidaItem uses this text in its messages.
std::string TItemNFEntradaBase::ToString() const {
    std::string s = std::to_string(NumeroItem) + " - " + Descricao;
    if (!NumeroSerie.empty()) {
        s += " (" + NumeroSerie + ")";
    }
    return s;
}

// Copies the item's values into another item; a destination of any other type is left to the base
// class. The parts are copied by content, so each item keeps its own objects, while Nota is only
// pointed to and is the same note for both.
void TItemNFEntradaBase::AssignTo(TActiveRecord& dest) const {
    auto* d = dynamic_cast<TItemNFEntradaBase*>(&dest);
    if (d == nullptr) {
        TActiveRecord::AssignTo(dest);
        return;
    }
    d->Nota = Nota;
    d->IdProduto = IdProduto;
    d->NumeroItem = NumeroItem;
    // GetDescricaoItem is not const because it fills in an empty description, hence the cast:
    // copying an item that has no description gives one to the source as well.
    d->Descricao = const_cast<TItemNFEntradaBase*>(this)->GetDescricaoItem();
    d->Qtde = GetQuantidade();
    d->Codigo = Codigo;
    d->CFOP = CFOP;
    d->FreteNotaIcms = FreteNotaIcms;
    d->Despesas = Despesas;
    d->Valor = Valor;
    d->TotalBruto = GetTotalBruto();
    d->Outros = Outros;
    d->OrigMercadoria = OrigMercadoria;
    d->GrupoTipo = GrupoTipo;
    d->NumeroSerie = NumeroSerie;
    d->PrecoPraticado = PrecoPraticado;
    d->IdGrupoICMS = IdGrupoICMS;
    d->FreteNotaAliquota = FreteNotaAliquota;
    d->FreteNota = FreteNota;
    d->FreteExtra = FreteExtra;
    d->Desconto = Desconto;
    d->Acrescimo = Acrescimo;
    d->BaseIsentas = BaseIsentas;
    d->CodTipoCredito = CodTipoCredito;
    d->Seguro = Seguro;
    d->Margem = Margem;
    d->PrecoVenda = PrecoVenda;
    d->FAbcFarma->Assign(*FAbcFarma);
    d->CodMSaude = CodMSaude;
    d->Lista = Lista;
    d->ProdutoIdentificado = ProdutoIdentificado;
    d->SetNCM(*FNCM);
    d->SetCEST(*FCEST);
    d->GrupoIcms = GrupoIcms;
    d->FICMS->Assign(*FICMS);
    d->FIPI->Assign(*FIPI);
    d->FPIS->Assign(*FPIS);
    d->FCOFINS->Assign(*FCOFINS);
    d->ProdutoXML = ProdutoXML;
    d->MedicamentoXML = MedicamentoXML;
    d->Imposto = Imposto;
    FTributacao->AssignTo(*d->FTributacao);
    // Without a product id only the lot-control flag below is carried over and the destination
    // keeps the product data it had.
    if (IdProduto > 0) {
        FProduto->AssignTo(*d->FProduto);
    }
    d->FProduto->ControlaLote = FProduto->ControlaLote;
}

// Fills an empty description from the XML name, or with a fixed text when that is empty too. The
// result is stored, so a name arriving in ProdutoXML later does not change it.
std::string TItemNFEntradaBase::GetDescricaoItem() {
    if (Descricao.empty()) {
        Descricao = !ProdutoXML.xProd.empty() ? ProdutoXML.xProd : "NÃO IDENTIFICADO";
    }
    return Descricao;
}

// Passes the item's margin, adjustment and price on to the product and writes them. Nothing
// happens when AtualizaCusto is off or when the product already has this price, even if the margin
// differs.
void TItemNFEntradaBase::AtualizaCustoProduto() {
    if (FProduto->VarejoPreco == PrecoVenda || !AtualizaCusto) {
        return;
    }
    FProduto->DefineMargemLucro(Margem);
    FProduto->VarejoAjuste = VarejoAjuste;
    FProduto->DefinePrecoVenda(PrecoVenda);
    FProduto->GravaPrecos();
}

// Sets the id on the item and the product without reading anything. Because the ids now agree, a
// Load with this same id returns at once; RecarregaProduto is the call that reads the product
// again.
void TItemNFEntradaBase::SetIdProduto(int32_t id) {
    IdProduto = id;
    FProduto->IdProduto = id;
}

// In a pharmacy the margin is kept in FAbcFarma and Margem stays as it was. The price is worked
// out again in both cases, and that calculation reads Margem.
void TItemNFEntradaBase::SetMargem(double margem) {
    if (empresaFarmacia()) {
        FAbcFarma->SetMargem(margem);
    } else {
        Margem = margem;
    }
    CalculaPrecoVenda();
}

void TItemNFEntradaBase::SetUnidade(const TUndMedidaRec& unidade) { FProduto->UnidadeMedida = unidade; }

// The record and the code are set together, so GetCFOP finds them equal and does not look the code
// up again.
void TItemNFEntradaBase::SetCFOP(const TCFOP& cfop) {
    cfop.AssignTo(*FCFOPRegistro);
    CFOP = cfop.Codigo;
}

TCFOP& TItemNFEntradaBase::GetCFOP() {
    // CFOP is a plain text that other methods assign directly. Comparing it with the record's code
    // here lets the record catch up on the next use.
    if (FCFOPRegistro->Codigo != CFOP) {
        TModuloTributario::LocalizaCFOP(*FCFOPRegistro, CFOP);
        if (FCFOPRegistro->Codigo != CFOP) {
            // Not in the cache (none runs here): the code stands alone.
            FCFOPRegistro->Codigo = CFOP;
        }
    }
    return *FCFOPRegistro;
}

// The origin of the source NCM is copied first and then judged against this item's own product,
// XML and supplier record. If the code matches none of them, the copied origin stays.
void TItemNFEntradaBase::SetNCM(const TNcmItemNota& ncm) {
    FNCM->AtribuiNCM(ncm, ncm.Origem);
    DefineOrigemNCM();
}

void TItemNFEntradaBase::SetCEST(const TCEST& cest) {
    FCEST->Copia(cest);
    // Passing 0 asks for the origin to be derived; any other value would be stored as given.
    DefineOrigemCEST(0);
}

bool TItemNFEntradaBase::ControlaLote() const { return FProduto->ControlaLote; }

int32_t TItemNFEntradaBase::GetEmpresa() { return CodigoEmpresaAtual(); }
uint8_t TItemNFEntradaBase::GetFinalidadeGrupo() { return FProduto->FinalidadeGrupo(); }
uint8_t TItemNFEntradaBase::GetTipoSubGrupo() { return FProduto->TipoProduto(); }

// ---------------------------------------------------------------------------
// Writing

void TItemNFEntradaBase::Grava(TTipoMovimentoProduto tipo) {
    // The movement has to be saved first, because its Save yields the IdMovimento that
    // GravaProdutoNota writes into the note's row.
    GravaMovimento(tipo);
    AtualizaProduto();
    GravaProdutoNota();
}

// Records the stock movement of this line and takes back its id. It needs Nota, which it reads
// without a null check, and it should run once per item, since each call creates and saves a new
// movement.
void TItemNFEntradaBase::GravaMovimento(TTipoMovimentoProduto tipo) {
    auto movimento = ::TMovimentoProduto::Create(tipo);
    movimento->IdMovimentoOrigem = IdMovimentoOrigem;
    movimento->IdProduto = IdProduto;
    movimento->IdProdutoPrincipal = FProduto->IdProdutoPrincipal;
    movimento->IdAlmox = Nota->GetIdAlmoxarifado();
    movimento->Descricao = FProduto->Descricao;
    movimento->IdNotaEntrada = Nota->GetIdNota();
    const double quantidade = GetQuantidade();
    // Direction is kept in the sign: 5 units on an outgoing note are stored as -5, on an incoming
    // one as 5.
    movimento->Qtde = Nota->GetEntradaSaida() == esnSaida ? -quantidade : quantidade;
    // For a purchase, stock moves only if both the CFOP and the note say so, decided apart for
    // physical and accounting stock. Any other kind, such as a reversal, repeats the item's own
    // flags; read from the stored movement, they let a purchase that moved no stock be reversed
    // without moving any.
    if (tipo == tmCompra) {
        const bool valido = true;  // no retail split here: every item is valid
        movimento->MovimentaEstoque = GetCFOP().MovimentaEstoque && valido && Nota->MovimentaEstoque();
        movimento->MovimentaEstoqueContabil = GetCFOP().MovimentaEstoque && valido && Nota->MovimentaEstoqueContabil();
    } else {
        movimento->MovimentaEstoque = MovimentaEstoque;
        movimento->MovimentaEstoqueContabil = MovimentaEstoqueContabil;
    }
    movimento->QtdeEmbalagem = FProduto->UnidadeMedida.Fator;
    movimento->Valor = Valor;
    movimento->TotalBruto = TotalBruto;
    movimento->Desconto = Desconto.Valor;
    movimento->DescontoEmValor = Desconto.EmValor;
    movimento->TotalLiquido = GetTotalLiquido();
    // A net total of 50.00 over 4 units gives 12.50 each. A quantity of 0 gives 0 in place of a
    // division by zero.
    movimento->UnitarioLiquido = quantidade != 0 ? GetTotalLiquido() / quantidade : 0.0;
    // These are the product's costs at the moment of writing, not the item's new ones.
    // LoadFromDataSet reads the same columns back as the earlier costs.
    const TCustos& custos = FProduto->Custos();
    movimento->Fabrica_Atual = custos.Fabrica.Atual;
    movimento->Fabrica_MedioAtual = custos.Fabrica.MedioAtual;
    movimento->Nota_Atual = custos.Nota.Atual;
    movimento->Nota_MedioAtual = custos.Nota.MedioAtual;
    movimento->Reposicao_Atual = custos.Reposicao.Atual;
    movimento->Reposicao_MedioAtual = custos.Reposicao.MedioAtual;
    movimento->Valido = true;
    movimento->Save();
    // The id exists only after Save. GravaItensNovos also takes a non-zero IdMovimento as the sign
    // that the item was written.
    IdMovimento = movimento->GetIdMovimento();
    IdProdutoPrincipal = movimento->IdProdutoPrincipal;
}

void TItemNFEntradaBase::AtualizaProduto() {
    // An unmatched line points to the generic product, which must not take on the NCM or supplier
    // of whichever line was written last.
    if (!ProdutoIdentificado) {
        return;
    }
    auto* medicamento = dynamic_cast<TMedicamento*>(FProduto->GetParticularidades());
    const std::string ncm = FNCM->GetCodigoNCM();
    if (medicamento != nullptr && ncm != FProduto->NCM().GetCodigoNCM() && CodMSaude == medicamento->CodMSaude &&
        ListaMedicamentoToStr(Lista) == ListaMedicamentoToStr(medicamento->Lista)) {
        return;
    }
    TQueryBuilder& b = Builder();
    b.Start(qkUpdate, "TEstProduto");
    if (parametroSim(TParametroEnum::EstAtualizaFornecedor) && Nota != nullptr) {
        b.AddField("IdFornecedor", Nota->GetIdFornecedor());
    }
    // This field is added whatever the parameters and the item hold, so the update has at least
    // one column to set.
    b.AddField("IdGrupoPisCofins", FProduto->IdGrupoPisCofins);
    if (medicamento != nullptr) {
        b.AddField("Lista", ListaMedicamentoToStr(Lista));
    }
    // Empty codes are left out of the update, so a note that lacks the NCM, the CEST or the
    // medicine code does not blank what the product has.
    if (!ncm.empty()) {
        b.AddField("CodNCM", ncm);
    }
    if (!FCEST->CEST.empty()) {
        b.AddField("CodCEST", FCEST->CEST);
    }
    if (medicamento != nullptr && !CodMSaude.empty()) {
        b.AddField("CodMSaude", CodMSaude);
    }
    // The condition is on the main product id, so all rows of TEstProduto that share it receive
    // the same values.
    b.AddWhere("IdProdutoPrincipal", FProduto->IdProdutoPrincipal);
    b.Execute();
}

// Inserts the item's row of the note, with the item's figures beside the supplier's XML values. It
// is a plain insert that reads IdMovimento and Nota, so the movement must exist and a second call
// would try to add a second row. Most columns have their counterpart in LoadFromDataSet; a new one
// normally has to be added in both places.
void TItemNFEntradaBase::GravaProdutoNota() {
    const TTributacaoICMS& icms = *FICMS;
    TQueryBuilder& b = Builder();
    b.Start(qkInsert, "TNFNProduto");
    b.AddField("Empresa", CodigoEmpresaAtual());
    b.AddField("IdMovimento", IdMovimento);
    b.AddField("IdNota", Nota->GetIdNota());
    b.AddField("CodTipoCredito", CodTipoCredito);
    b.AddField("OrigMercadoria", NFeCodigoStr(TOrigemMercadoria(OrigMercadoria)));
    b.AddField("IdGrupoIcms", IdGrupoICMS);
    b.AddField("GrupoIcms_Origem", int(GrupoIcms.Origem));
    b.AddField("CFOP", CFOP);
    b.AddField("NCM_Codigo", FNCM->GetCodigoNCM());
    // Exception 0 means there is none and is written as an empty text, which LoadFromDataSet turns
    // back into 0.
    b.AddField("NCM_Excecao", FNCM->Excecao == 0 ? std::string() : std::to_string(FNCM->Excecao));
    b.AddField("NCM_Status", int(FNCM->Origem));
    b.AddField("CodCEST", FCEST->CEST);
    b.AddField("CEST_Codigo", FCEST->CEST);
    b.AddField("CEST_NCM", FCEST->NCM);
    b.AddField("CEST_MVA", FCEST->AliqMVA);
    b.AddField("CEST_MVA_NOCO", FCEST->AliqMVA1);
    b.AddField("CEST_Origem", int(FCEST->Origem));
    b.AddField("CEST_Status", int(FCEST->Status));
    b.AddField("CEST_Mensagem", FCEST->Mensagem);
    b.AddField("NumeroSerie", NumeroSerie);
    b.AddField("ItemRetalho", ItemRetalho);
    b.AddField("CSTIcms", icms.CST);
    b.AddField("IcmsBaseCalculo", icms.Base);
    b.AddField("IcmsReducao", icms.Reducao);
    b.AddField("IcmsAliquota", icms.Aliquota);
    b.AddField("IcmsValor", icms.Valor);
    b.AddField("ICMSpCredSN", icms.AliquotaCreditoSN);
    b.AddField("ICMSvCredICMSSN", icms.ValorCreditoSN);
    b.AddField("IcmsPropriopRedBC", icms.ReducaoProprio);
    b.AddField("IcmsPropriopICMS", icms.AliquotaProprio);
    b.AddField("IcmsSubModBCST", int(icms.ModalidadeBCST));
    b.AddField("IcmsSubMargem", icms.MargemST);
    b.AddField("IcmsSubBaseCalculo", icms.BaseST);
    b.AddField("IcmsSubAliquota", icms.AliquotaST);
    b.AddField("IcmsSubValor", icms.ValorST);
    b.AddField("IcmsSubRecolhido", icms.ValorSTRecolhido);
    b.AddField("IcmsSubExtraManual", icms.STExtraManual);
    b.AddField("IcmsSubExtraBCBruta", icms.BaseBrutaSTExtra);
    b.AddField("IcmsSubExtrapMVA", icms.MVAExtra);
    b.AddField("IcmsSubExtrapRedBC", icms.ReducaoSTExtra);
    b.AddField("IcmsSubExtraBase", icms.BaseSTExtra);
    b.AddField("IcmsSubExtraAliq", icms.AliquotaSTExtra);
    b.AddField("IcmsSubExtraValor", icms.ValorSTExtra);
    b.AddField("IcmsSubExtraDevido", icms.ValorSTDevido);
    // A figure derived from the ST values at the time of writing. LoadFromDataSet does not read it
    // back, so it is for whoever queries the table.
    b.AddField("IcmsSubExtraRecolher", icms.ValorICMSST());
    b.AddField("IPICST", FIPI->CST);
    b.AddField("IPIBaseCalculo", FIPI->Base);
    b.AddField("IPIPercentual", FIPI->Aliquota);
    b.AddField("IPIValor", FIPI->Valor);
    b.AddField("IPIEmValor", FIPI->EmValor);
    b.AddField("PisCST", FPIS->CST);
    b.AddField("PisBaseCalculo", FPIS->Base);
    b.AddField("PisAliquota", FPIS->Aliquota);
    b.AddField("PisValor", FPIS->Valor);
    b.AddField("CofinsCST", FCOFINS->CST);
    b.AddField("CofinsBaseCalculo", FCOFINS->Base);
    b.AddField("CofinsAliquota", FCOFINS->Aliquota);
    b.AddField("CofinsValor", FCOFINS->Valor);
    b.AddField("FCPSTRecolhidoBaseCalculo", FFCPST->Recolhido.Base);
    b.AddField("FCPSTRecolhidoAliquota", FFCPST->Recolhido.Aliquota);
    b.AddField("FCPSTRecolhidoValor", FFCPST->Recolhido.Valor);
    b.AddField("FCPSTDevidoBaseCalculo", FFCPST->Devido.Base);
    b.AddField("FCPSTDevidoAliquota", FFCPST->Devido.Aliquota);
    b.AddField("FCPSTDevidoValor", FFCPST->Devido.Valor);
    b.AddField("BaseIsentas", BaseIsentas);
    b.AddField("Outros", Outros);
    b.AddField("Seguro", Seguro);
    b.AddField("Acrescimo", Acrescimo);
    b.AddField("Despesas", Despesas);
    b.AddField("FreteExtra", FreteExtra);
    b.AddField("AbcFarmaCusto", FAbcFarma->GetCusto());
    b.AddField("AbcFarmaMargem", FAbcFarma->GetMargem());
    b.AddField("AbcFarmaPreco", FAbcFarma->GetPreco());
    b.AddField("AbcFarmaMsg", FAbcFarma->Mensagem);
    b.AddField("FreteNota", FreteNota);
    b.AddField("FreteNotaAliquota", FreteNotaAliquota);
    b.AddField("FreteNotaIcms", FreteNotaIcms);
    const TProdutoXML& x = ProdutoXML;
    b.AddField("xml_cProd", x.cProd);
    b.AddField("xml_nItem", x.nItem);
    b.AddField("xml_cEAN", x.cEAN);
    b.AddField("xml_xProd", x.xProd);
    b.AddField("xml_NCM", x.NCM);
    b.AddField("xml_CFOP", x.CFOP);
    b.AddField("xml_uCom", x.uCom);
    b.AddField("xml_qCom", x.qCom);
    b.AddField("xml_vUnCom", x.vUnCom);
    b.AddField("xml_vProd", x.vProd);
    b.AddField("xml_cEANTrib", x.cEANTrib);
    b.AddField("xml_uTrib", x.uTrib);
    b.AddField("xml_qTrib", x.qTrib);
    b.AddField("xml_vUnTrib", x.vUnTrib);
    b.AddField("xml_CEST", x.CEST);
    b.AddField("xml_med_cProdANVISA", MedicamentoXML.cProdANVISA);
    b.AddField("xml_med_vPMC", MedicamentoXML.vPMC);
    const TPIS& pis = Imposto.PIS;
    // The XML's PIS and COFINS codes are stored by position in the enum, unlike PisCST and
    // CofinsCST above, which are code texts. cstGravado understands both forms when reading, and
    // reordering the enum would change the meaning of stored rows.
    b.AddField("xml_Pis_CST", int(pis.CST));
    b.AddField("xml_Pis_vBC", pis.vBC);
    b.AddField("xml_Pis_pPis", pis.pPIS);
    b.AddField("xml_Pis_vPis", pis.vPIS);
    b.AddField("xml_Pis_qBCProd", pis.qBCProd);
    b.AddField("xml_Pis_vAliqProd", pis.vAliqProd);
    const TCOFINS& cofins = Imposto.COFINS;
    b.AddField("xml_Cofins_CST", int(cofins.CST));
    b.AddField("xml_Cofins_vBC", cofins.vBC);
    b.AddField("xml_Cofins_pCofins", cofins.pCOFINS);
    b.AddField("xml_Cofins_vCofins", cofins.vCOFINS);
    b.AddField("xml_Cofins_qBCProd", cofins.qBCProd);
    b.AddField("xml_Cofins_vAliqProd", cofins.vAliqProd);
    b.Execute();
}

// ---------------------------------------------------------------------------
// Tax classification and CEST

void TItemNFEntradaBase::SincronizaNCM() {
    // An NCM of origin 4 is kept whatever the product, the supplier record or the XML says. No
    // method here assigns 4 by itself; it arrives with a stored row or a copied NCM.
    if (FNCM->Origem == 4) {
        return;
    }
    // The product's own NCM comes first, then the one remembered for this supplier, then the
    // XML's. The last argument of each call records which source was used: 1, 3 or 2.
    if (ProdutoIdentificado && !FProduto->NCM().Codigo.empty()) {
        FNCM->AtribuiNCM(FProduto->NCM(), 1);
    } else if (FProdutoFornecedor && !FProdutoFornecedor->CodNCM.empty()) {
        FNCM->CarregaNCM(FProdutoFornecedor->CodNCM, 0, 3);
    } else {
        FNCM->CarregaNCM(ProdutoXML.NCM, 0, 2);
    }
}

// Works the origin out backwards, by comparing codes. The first match wins: a code found in both
// the product and the XML is marked 1, and one shared by the XML and the supplier record is marked
// 2. Without a match the origin stays as it was.
void TItemNFEntradaBase::DefineOrigemNCM() {
    const std::string codigo = FNCM->GetCodigoNCM();
    if (ProdutoIdentificado && codigo == FProduto->NCM().GetCodigoNCM()) {
        FNCM->Origem = 1;
    } else if (codigo == ProdutoXML.NCM) {
        FNCM->Origem = 2;
    } else if (FProdutoFornecedor && codigo == FProdutoFornecedor->CodNCM) {
        FNCM->Origem = 3;
    }
}

void TItemNFEntradaBase::DefineGrupoICMS(int32_t idGrupo) {
    if (Nota == nullptr) {
        return;
    }
    // Picks the group by priority: the caller's id, the door-to-door parameter, the product, the
    // supplier record, and last the NCM. For an identified product of group 5 whose supplier
    // record says 7, the result is 5. The door-to-door case needs both the CEST and the company's
    // profile to be in segment 28.
    if (idGrupo != 0) {
        IdGrupoICMS = idGrupo;
    } else if (FCEST->Segmento() == "28" && Nota->GetContribuinte().PertenceAoSegmento("28")) {
        IdGrupoICMS = Parametro(TParametroEnum::EstGrupoICMSPortaPorta).AsInteger();
    } else if (ProdutoIdentificado && FProduto->GetIdTributacao() > 0) {
        IdGrupoICMS = FProduto->GetIdTributacao();
    } else if (GetProdutoFornecedor().IdGrupoIcms < 1) {
        // With no group in the NCM either, IdGrupoICMS keeps its earlier value.
        if (FNCM->IdGrupoICMS > 0) {
            IdGrupoICMS = FNCM->IdGrupoICMS;
        }
    } else {
        IdGrupoICMS = GetProdutoFornecedor().IdGrupoIcms;
    }
    // GrupoIcms repeats the id next to its origin, so both are brought up to date together.
    GrupoIcms.IdGrupo = IdGrupoICMS;
    DefineOrigemGrupoICMS(0);
}

// Stores a given origin, or derives it when 0 by comparing ids in a fixed order. It tells which
// source agrees with the group, not which one supplied it: if an unidentified item takes group 5
// from the supplier record and the NCM also has group 5, the origin becomes 2 and not 4. With no
// match it is left alone.
void TItemNFEntradaBase::DefineOrigemGrupoICMS(uint8_t origem) {
    if (origem != 0) {
        GrupoIcms.Origem = origem;
    } else if (ProdutoIdentificado && IdGrupoICMS == FProduto->GetIdTributacao()) {
        GrupoIcms.Origem = 1;
    } else if (IdGrupoICMS == FNCM->IdGrupoICMS) {
        GrupoIcms.Origem = 2;
    } else if (IdGrupoICMS == GetProdutoFornecedor().IdGrupoIcms) {
        GrupoIcms.Origem = 4;
    } else if (IdGrupoICMS == Parametro(TParametroEnum::EstGrupoICMSPortaPorta).AsInteger()) {
        GrupoIcms.Origem = 3;
    }
}

void TItemNFEntradaBase::AplicaTributacaoOperacao() {
    if (Nota == nullptr) {
        return;
    }
    // Kept before the rule can overwrite it, since the fallback at the end starts from the CFOP
    // the item came with.
    const std::string lembrado = CFOP;
    TTributacaoEntrada* regra = Nota->GetNaturezaOperacao().GetTributacoes().Localiza(
        GrupoTipo, GetGrupoICMS().Tipo, Nota->Interestadual());
    if (regra != nullptr) {
        // A rule may fill only one of its two fields; a blank one leaves the item's own value in
        // place.
        if (!SysUtils::Trim(regra->SituacaoTributaria).empty()) {
            FICMS->CST = regra->SituacaoTributaria;
        }
        if (!SysUtils::Trim(regra->CFOP).empty()) {
            CFOP = regra->CFOP;
        }
    }
    // Covers both a missing rule and a rule whose CFOP does not suit an entry. The replacement is
    // sought from the remembered CFOP: had the item come with 6102 and the rule given 5102, the
    // search would start from 6102.
    if (CFOPForaDeEntrada(CFOP)) {
        SetCFOP(*CFOPEntradaCorrespondente(lembrado));
    }
}

void TItemNFEntradaBase::AplicaGrupoPisCofins() {
    // The group's rates replace those of the supplier only when the operation asks for it, and
    // only for a known product, because the group is the product's. In the other cases the XML
    // figures stand.
    if (!ProdutoIdentificado || Nota == nullptr || !Nota->GetNaturezaOperacao().AjustarPisCofinsPeloGrupo) {
        return;
    }
    TGrupoPisCofins* grupo = Nota->GetGruposPisCofins().Localiza(FProduto->IdGrupoPisCofins);
    if (grupo == nullptr) {
        return;
    }
    const auto aplica = [&](TTributacao& tributo, const TTributo& doGrupo) {
        tributo.CST = doGrupo.CST;
        tributo.Aliquota = doGrupo.Aliquota.ToDouble();
        // A rate of 0 clears the base as well as the value. With a net total of 1000.00, a rate of
        // 7.6 gives a base of 1000.00 and a value of 76.00, rounded to two decimals.
        tributo.Base = tributo.Aliquota > 0 ? GetTotalLiquido() : 0.0;
        tributo.Valor = RoundDecimals(tributo.Base * tributo.Aliquota / 100, 2);
    };
    aplica(*FPIS, grupo->Entrada.Pis);
    aplica(*FCOFINS, grupo->Entrada.Cofins);
}

// The CEST "0199900" counts as substitution whatever the group's kind; otherwise the kind decides.
// Without a note the answer is false even for that CEST.
bool TItemNFEntradaBase::EhSubstituicao() {
    if (Nota == nullptr) {
        return false;
    }
    return FCEST->CEST == "0199900" || UICMS::TipoSubstituicao(GetGrupoICMS().Tipo);
}

bool TItemNFEntradaBase::notaInterestadual() { return Nota != nullptr && Nota->Interestadual(); }

void TItemNFEntradaBase::SincronizaCEST() {
    if (Nota == nullptr) {
        return;
    }
    UCalculosNFEntrada::TEntradaSincroniaCEST e;
    e.Interestadual = Nota->Interestadual();
    e.AtividadeFornecedor = uint8_t(Nota->GetFornecedor().Atividade);
    e.TipoGrupo = GetGrupoICMS().Tipo;
    e.NCM = FNCM->GetCodigoNCM();
    e.CESTXML = ProdutoXML.CEST;
    // Read through the getter, so an item without a supplier record gets an empty one here and
    // passes an empty history.
    e.CESTHistorico = GetProdutoFornecedor().CodCEST;
    e.Modo1 = Parametro(TParametroEnum::CEST_ModoDeSincronismo1).AsString();
    e.Modo2 = Parametro(TParametroEnum::CEST_ModoDeSincronismo2).AsString();
    e.Localizar = parametroSim(TParametroEnum::EstLocalizarCEST);
    e.SelecionarUnico = parametroSim(TParametroEnum::EstSelecionarPrimeiroCEST);
    e.SelecionarPrimeiro = parametroSim(TParametroEnum::EstSelecionarPrimeiroCESTnaLista);
    TContribuinte& perfil = Nota->GetContribuinte();
    e.Segmentos = perfil.SegmentosMercadoria;
    // The function holds a reference to the note's profile, so e must not be kept beyond this
    // call.
    e.PertenceAoSegmento = [&perfil](std::string_view s) { return perfil.PertenceAoSegmento(s); };
    e.Pesquisa = [](std::string_view ncm, std::string_view cest, const std::vector<std::string>& segmentos,
                    TPesquisaCEST& r) { TModuloTributario::PesquisaCEST(ncm, cest, segmentos, r); };
    UCalculosNFEntrada::SincronizaCEST(*FCEST, e);
    // The ST calculation reads the MVA rates of FCEST, which the call above may have changed, so
    // it is run again for the groups and suppliers it concerns.
    if (UICMS::TipoSubstituicao(e.TipoGrupo) && (e.Interestadual || UCalculosNFEntrada::FornecedorQualificado(e.AtividadeFornecedor))) {
        CalculaICMSST();
    }
}

// A given origin is stored as it is. With 0 it is derived from the CEST, the XML's CEST and the
// supplier's remembered one; the field is tested directly, so no supplier record is created just
// for this.
void TItemNFEntradaBase::DefineOrigemCEST(uint8_t origem) {
    if (origem != 0) {
        FCEST->Origem = origem;
        return;
    }
    FCEST->Origem = UCalculosNFEntrada::OrigemDoCEST(FCEST->CEST, ProdutoXML.CEST,
                                                      FProdutoFornecedor ? FProdutoFornecedor->CodCEST : std::string(),
                                                      FCEST->Origem);
}

// Collects every fault of the item without stopping at the first. It does not clear the list, and
// its result tells whether the whole list is empty, so a caller passing one list for several items
// gets false from the first faulty item onwards. Validate is the variant that starts clean.
bool TItemNFEntradaBase::ValidaItem(TErrorList& erros) {
    const std::string item = ToString();
    if (!CFOP.empty()) {
        const char primeiro = CFOP[0];
        // An item without a note is checked as an entry. On an entry, 5102 is reported for its
        // leading 5; on an outgoing note, 1102 is reported for its leading 1. First digits other
        // than 1, 2, 5 and 6 are not checked.
        const bool saida = Nota != nullptr && Nota->GetEntradaSaida() == esnSaida;
        if (saida && (primeiro == '1' || primeiro == '2')) {
            erros.AddWithCode(5, "Item \"" + item + "\" está com CFOP incorreto! (" + CFOP + " é CFOP de Entrada)");
        } else if (!saida && (primeiro == '5' || primeiro == '6')) {
            erros.AddWithCode(5, "Item \"" + item + "\" está com CFOP incorreto! (" + CFOP + " é CFOP de Saída)");
        }
    }
    if (IdProduto == produtoGenerico()) {
        erros.Add("Item \"" + item + "\" não está sincronizado!");
    }
    const std::string numero = std::to_string(NumeroItem);
    const std::string ncm = FNCM->GetCodigoNCM();
    if (!NCMCadastrado(ncm)) {
        erros.AddWithCode(4, "Item \"" + numero + "\" está com NCM incorreto! (NCM: " + FormataNCM(ncm) + ")");
    }
    // The match between CEST and NCM matters only to substitution groups; for other groups a
    // mismatch is not reported.
    if (UICMS::TipoSubstituicao(GetGrupoICMS().Tipo) && !TCEST::CompativelComNCM(FCEST->CEST, ncm)) {
        erros.AddWithCode(2, "Item \"" + numero + "\" possui CEST " + FormataCEST(FCEST->CEST) +
                              " que é inválido para o NCM " + FormataNCM(ncm));
    }
    if (FICMS->CST.empty()) {
        erros.AddWithCode(3, "O item \"" + numero + "\" está com o CST Vazio!");
    }
    // With an empty CEST, EhSubstituicao comes down to the note being present and the group being
    // of a substitution kind.
    if (EhSubstituicao() && FCEST->CEST.empty()) {
        erros.AddWithCode(1, "Item \"" + numero + "\" é Substituição mas não possui CEST informado!");
    }
    return erros.Count() == 0;
}

// ---------------------------------------------------------------------------
// Tax and cost figures

void TItemNFEntradaBase::CalculaICMSST() {
    // Gathers what the ST calculation needs and lets it write into FICMS. The supplier, the
    // company's profile and both states are reached through the note, so without one FICMS keeps
    // its figures.
    if (Nota == nullptr) {
        return;
    }
    TFornecedor& fornecedor = Nota->GetFornecedor();
    TContribuinte& perfil = Nota->GetContribuinte();
    TGrupoICMS& grupo = GetGrupoICMS();
    UCalculosNFEntrada::TEntradaICMSST e;
    e.Interestadual = Nota->Interestadual();
    e.AtividadeFornecedor = uint8_t(fornecedor.Atividade);
    e.CreditoFornecedor = {fornecedor.CreditoIcmsLimitado, fornecedor.CreditoIcmsLimiteMaximo,
                           fornecedor.CreditoIcmsForcarCalculo};
    e.ReducaoMVAFornecedor = fornecedor.ReducaoMVA;
    e.CreditoOutorgado = perfil.CreditoOutorgado;
    e.CreditoEmpresa = perfil.CreditoIcms;
    e.ReducaoMVAEmpresa = perfil.ReducaoMVA;
    // The first two digits of a CEST are its segment: "2803800" gives "28". An empty CEST gives an
    // empty segment.
    e.SegmentoDaEmpresa = perfil.PertenceAoSegmento(FCEST->CEST.substr(0, std::min<size_t>(2, FCEST->CEST.size())));
    e.LimiteMaximo = grupo.LimiteMaximo;
    e.AproveitarCredito = grupo.AproveitarCredito;
    TModuloTributario::AliquotasInterestaduais(IdGrupoICMS, Nota->GetUFFornecedor(), Nota->GetUFEmpresa(),
                                               e.Aliquotas);
    e.OrigMercadoria = OrigMercadoria;
    e.Substituicao = EhSubstituicao();
    e.MVA = FCEST->AliqMVA;
    e.MVANaoOptante = FCEST->AliqMVA1;
    e.BeneficioFiscal = FNCM->BeneficioFiscal;
    e.NaoAproveitaReducaoMVA = parametroSim(TParametroEnum::NaoAproveitaReducaoMVA);
    e.BaseDoRemetente = parametroSim(TParametroEnum::PROPRIO_BaseDoRemetente);
    // The price comes from FAbcFarma, where PreparaPMC puts it, so that method has to run before
    // this one for the figure to count.
    e.PMC = FAbcFarma->GetPreco();
    e.Quantidade = GetQuantidade();
    e.TotalLiquido = GetTotalLiquido();
    e.FreteNota = FreteNota;
    e.SeguroIncluso = Nota->GetSeguroIncluso() ? Seguro : 0.0;
    e.Outros = Outros;
    // Insurance and other charges always enter; freight and IPI do so only when the note says they
    // are included. With insurance 2.00, others 3.00, included freight 10.00 and IPI 5.00 not
    // included, the sum is 15.00.
    e.OutrasDespesasST = Seguro + Outros + (Nota->GetFreteInclusoICMS() ? FreteNota : 0.0) +
                         (Nota->GetIPIIncluso() ? FIPI->Valor : 0.0);
    UCalculosNFEntrada::CalculaICMSST(*FICMS, e);
}

void TItemNFEntradaBase::CalculaDIFAL() {
    if (Nota == nullptr) {
        return;
    }
    // A reference into FTributacao: the calculation below changes the item's own DIFAL, which
    // CalculaFCPST and CalculaTotais read afterwards.
    TDIFAL& difal = FTributacao->GetDIFAL();
    UCalculosNFEntrada::TEntradaDIFAL e;
    e.Aplica = difal.Aplicar;
    e.TipoGrupo = GetGrupoICMS().Tipo;
    e.UtilizarSTRecolhido = parametroSim(TParametroEnum::DIFAL_UtilizarICMS_ST_Recolhido);
    e.UtilizarICMSProprio = parametroSim(TParametroEnum::DIFAL_UtilizarICMSProprio);
    e.BeneficioFiscal = FNCM->BeneficioFiscal;
    e.IcmsAliquota = FICMS->Aliquota;
    e.IcmsReducao = FICMS->Reducao;
    e.IcmsValor = FICMS->Valor;
    e.IcmsSubBaseCalculo = FICMS->BaseST;
    e.IcmsSubAliquota = FICMS->AliquotaST;
    e.IcmsSubValor = FICMS->ValorST;
    e.TotalLiquido = GetTotalLiquido();
    // Here parameters decide on IPI and freight, while CalculaICMSST goes by the note's flags, so
    // the two sums can differ for one item. With IPI 8.00 counted, insurance 1.00, no other
    // charges and freight 20.00 not counted, the sum is 9.00.
    e.OutrosEncargos = (parametroSim(TParametroEnum::DIFAL_IPIIncluso) ? FIPI->Valor : 0.0) + Seguro + Outros +
                       (parametroSim(TParametroEnum::DIFAL_FreteIncluso) ? FreteNota : 0.0);
    TModuloTributario::AliquotasInterestaduais(IdGrupoICMS, Nota->GetUFFornecedor(), Nota->GetUFEmpresa(),
                                               e.Aliquotas);
    e.OrigMercadoria = OrigMercadoria;
    UCalculosNFEntrada::CalculaDIFAL(difal, e);
}

void TItemNFEntradaBase::CalculaFCPST() {
    if (Nota == nullptr) {
        return;
    }
    TDIFAL& difal = FTributacao->GetDIFAL();
    UCalculosNFEntrada::TEntradaFCPST e;
    e.Interestadual = Nota->Interestadual();
    e.Substituicao = EhSubstituicao();
    e.NCMCalculaFCPST = FNCM->CalculaFCPST;
    e.DIFALAplica = difal.Aplicar;
    // This base and BaseSTExtra below are results of CalculaDIFAL and CalculaICMSST; run before
    // them, the FCP-ST would be worked from old bases.
    e.DIFALBaseST = difal.Devido.vBCST;
    e.BaseSTExtra = FICMS->BaseSTExtra;
    e.Percentual = Parametro(TParametroEnum::PercentualFCPST).AsFloat();
    UCalculosNFEntrada::CalculaFCPST(*FFCPST, e);
}

// Works out the item's new factory, invoice and replacement costs. It also runs without a note, in
// which case insurance counts as not included. The product's own costs are only read here and stay
// unchanged.
void TItemNFEntradaBase::CalculaCustos() {
    const bool seguroIncluso = Nota != nullptr && Nota->GetSeguroIncluso();
    UCalculosNFEntrada::TEntradaCustos e;
    e.Estoque = FProduto->Estoque().EstoqueTotal();
    e.Quantidade = GetQuantidade();
    e.TotalBruto = TotalBruto;
    e.Desconto = Desconto.Valor;
    e.FreteNota = FreteNota;
    e.FreteExtra = FreteExtra;
    // Insurance goes into exactly one of the two fields: 12.00 is passed as 12.00 and 0 when
    // included, and as 0 and 12.00 when not.
    e.SeguroIncluso = seguroIncluso ? Seguro : 0.0;
    e.SeguroNaoIncluso = seguroIncluso ? 0.0 : Seguro;
    e.IPIValor = FIPI->Valor;
    e.Outros = Outros;
    e.Acrescimo = Acrescimo;
    e.Despesas = Despesas;
    e.IcmsSubValor = FICMS->ValorST;
    e.STAPagar = UCalculosNFEntrada::ValorSTAPagar(*FICMS);
    const auto valores = [](const TCusto& c) {
        return UCalculosNFEntrada::TValoresCusto{c.Atual, c.Anterior, c.MedioAtual, c.MedioAnterior};
    };
    const TCustos& anteriores = GetCustosAnteriores();
    const TCustos& produto = FProduto->Custos();
    // Two sets go in: the costs from before the purchase, which may come from the stored movement,
    // and those the product has now.
    e.Anteriores = {valores(anteriores.Fabrica), valores(anteriores.Nota), valores(anteriores.Reposicao)};
    e.Produto = {valores(produto.Fabrica), valores(produto.Nota), valores(produto.Reposicao)};
    const UCalculosNFEntrada::TCustosItem novos = UCalculosNFEntrada::CalculaCustos(e);
    TCustos& custos = GetCustos();
    for (auto [de, para] : {std::pair{&novos.Fabrica, &custos.Fabrica}, std::pair{&novos.Nota, &custos.Nota},
                            std::pair{&novos.Reposicao, &custos.Reposicao}}) {
        para->Atual = de->Atual;
        para->Anterior = de->Anterior;
        para->MedioAtual = de->MedioAtual;
        para->MedioAnterior = de->MedioAnterior;
    }
    // The price rests on the replacement cost just stored, so it would be out of date without this
    // call.
    CalculaPrecoVenda();
}

namespace {

// A product without an operational load counts as 0 percent.
double cargaOperacional(TProduto& produto) {
    TCargaOperacional* carga = produto.GetCargaOperacional();
    return carga != nullptr ? carga->PercentualTotal() : 0.0;
}

}  // namespace

// Works the price out from the replacement cost, the margin and the two percentage loads. On an
// item whose costs were never calculated GetCustos creates an empty record, and the price starts
// from that.
void TItemNFEntradaBase::CalculaPrecoVenda() {
    PrecoVenda = UCalculosNFEntrada::PrecoVenda(GetCustos().Reposicao.Atual, Margem, cargaOperacional(*FProduto),
                                                FProduto->PercentualCargaTributaria());
}

// The reverse of CalculaPrecoVenda: the price is given and the margin follows from it. Margem is
// assigned directly because SetMargem would work the price out again and replace the one just
// given.
void TItemNFEntradaBase::SetPrecoVenda(double preco) {
    PrecoVenda = preco;
    Margem = UCalculosNFEntrada::MargemDoPreco(preco, GetCustos().Reposicao.Atual, cargaOperacional(*FProduto),
                                               FProduto->PercentualCargaTributaria());
}

// Passes the maximum price and ANVISA code of the XML, together with those remembered for the
// supplier, to the calculation and keeps the outcome in FAbcFarma. The margin there is not
// touched.
void TItemNFEntradaBase::PreparaPMC() {
    UCalculosNFEntrada::TEntradaPMC e;
    e.TotalLiquido = GetTotalLiquido();
    e.Quantidade = GetQuantidade();
    e.PMCXML = MedicamentoXML.vPMC.ToDouble();
    e.AnvisaXML = MedicamentoXML.cProdANVISA;
    e.PMCHistorico = GetProdutoFornecedor().Med_vPMC;
    e.AnvisaHistorico = GetProdutoFornecedor().Med_cProdANVISA;
    const UCalculosNFEntrada::TResultadoPMC r = UCalculosNFEntrada::PreparaPMC(e);
    FAbcFarma->SetCusto(r.Custo);
    FAbcFarma->SetPreco(r.Preco);
    FAbcFarma->Mensagem = r.Mensagem;
}

// ---------------------------------------------------------------------------
// The supplier's XML

void TItemNFEntradaBase::CarregaDoXML(const TDetNFe& det) {
    const TProd& p = det.Prod;
    TProdutoXML& x = ProdutoXML;
    x.nItem = det.nItem;
    x.cProd = p.cProd;
    // Apostrophes in the supplier's code become double quotes, so D'10 is kept as D"10. A search
    // by this code has to use the changed form.
    std::replace(x.cProd.begin(), x.cProd.end(), '\'', '"');
    // "SEM GTIN" is the text an NF-e carries when a product has no barcode. It is stored as empty
    // so that it is not taken for one.
    x.cEAN = p.cEAN == "SEM GTIN" ? std::string() : p.cEAN;
    x.cEANTrib = det.cEANTrib == "SEM GTIN" ? std::string() : det.cEANTrib;
    x.xProd = p.xProd;
    x.NCM = p.NCM;
    x.CEST = p.CEST;
    x.CFOP = p.CFOP;
    x.uCom = p.uCom;
    x.qCom = Currency(p.qCom);
    x.vUnCom = Currency(p.vUnCom);
    x.vProd = det.vProd;
    x.uTrib = p.uTrib;
    x.qTrib = Currency(p.qTrib);
    x.vUnTrib = Currency(det.vUnTrib);
    // The taxes are kept as the supplier sent them, apart from the working figures below, which
    // later steps may replace.
    Imposto = det.Imposto;
    FTributacao->PreencheDoDetalhe(&det);

    const TICMS& icms = det.Imposto.ICMS;
    Descricao = p.xProd;
    Qtde = p.qCom;
    Valor = p.vUnCom;
    Desconto.EmValor = true;
    Desconto.Valor = det.vDesc.ToDouble();
    // The gross total is the XML's own and is not worked out from quantity and price, which could
    // differ from it by rounding.
    TotalBruto = det.vProd.ToDouble();
    OrigMercadoria = uint8_t(icms.orig);
    CFOP = p.CFOP;
    // A Simples Nacional issuer sends a CSOSN and no CST: the CST stays
    // empty, the CSOSN is kept in the item's copy of the taxes.
    FICMS->CST = NFeCodigoStr(icms.CST);
    FNCM->SetCodigo(p.NCM);
    // Without an ICMS value the base, rate, reduction and value are not assigned and keep what the
    // item held. The ST figures further down are assigned in every case.
    if (icms.vICMS != Currency(0)) {
        FICMS->Base = icms.vBC.ToDouble();
        FICMS->Aliquota = icms.pICMS.ToDouble();
        FICMS->Reducao = icms.pRedBC.ToDouble();
        FICMS->Valor = icms.vICMS.ToDouble();
    }
    if (icms.CSOSN != csosnVazio) {
        FICMS->AliquotaCreditoSN = icms.pCredSN.ToDouble();
        FICMS->ValorCreditoSN = icms.vCredICMSSN.ToDouble();
    }
    FICMS->ModalidadeBCST = uint8_t(icms.modBCST);
    FICMS->MargemST = icms.pMVAST.ToDouble();
    FICMS->BaseST = icms.vBCST.ToDouble();
    FICMS->AliquotaST = icms.pICMSST.ToDouble();
    FICMS->ValorST = icms.vICMSST.ToDouble();
    // The ST value of the note is also what the supplier has already collected, so both fields
    // start from the same figure.
    FICMS->ValorSTRecolhido = icms.vICMSST.ToDouble();
    FFCPST->Recolhido.Base = icms.vBCFCPST.ToDouble();
    FFCPST->Recolhido.Aliquota = icms.pFCPST.ToDouble();
    FFCPST->Recolhido.Valor = icms.vFCPST.ToDouble();

    FIPI->EmValor = true;
    FIPI->CST = NFeCodigoStr(det.Imposto.IPI.CST);
    FIPI->Base = det.Imposto.IPI.vBC.ToDouble();
    FIPI->Aliquota = det.Imposto.IPI.pIPI.ToDouble();
    FIPI->Valor = det.Imposto.IPI.vIPI.ToDouble();
    FPIS->CST = NFeCodigoStr(det.Imposto.PIS.CST);
    FPIS->Valor = det.Imposto.PIS.vPIS.ToDouble();
    FPIS->Aliquota = det.Imposto.PIS.pPIS.ToDouble();
    FPIS->Base = det.Imposto.PIS.vBC.ToDouble();
    FCOFINS->CST = NFeCodigoStr(det.Imposto.COFINS.CST);
    FCOFINS->Valor = det.Imposto.COFINS.vCOFINS.ToDouble();
    FCOFINS->Aliquota = det.Imposto.COFINS.pCOFINS.ToDouble();
    FCOFINS->Base = det.Imposto.COFINS.vBC.ToDouble();

    Outros = p.vOutro.ToDouble();
    Seguro = det.vSeg.ToDouble();
    // Set to 0 so that an item filled a second time does not carry over charges from its earlier
    // contents.
    Acrescimo = 0;
    Despesas = 0;
    FreteExtra = 0;
    FreteNota = det.vFrete.ToDouble();
    FreteNotaAliquota = 0;
    FreteNotaIcms = 0;
    // The unit is built from the XML's unit text and quantity; GravaMovimento later writes its
    // Fator as the packing quantity.
    FProduto->UnidadeMedida = MontaUndMedida(p.uCom, p.qCom);
}

// ---------------------------------------------------------------------------
// The list

void TItensNFEntrada::Adiciona(std::unique_ptr<TItemNFEntrada> item) {
    // The reference is taken before the pointer is moved into the list. The item itself does not
    // move, so the reference stays good.
    TItemNFEntrada& novo = *item;
    FItens.push_back(std::move(item));
    // Counted after the insertion, so the first item gets number 1. The number and the note are
    // both set before OnAdiciona runs, and its handler can rely on them.
    novo.NumeroItem = Count();
    novo.Nota = FNota;
    if (OnAdiciona) {
        OnAdiciona(novo);
    }
}

void TItensNFEntrada::GravaItens() {
    // The note's situation decides the kind once for all items. With tmCompraEstorno the stock
    // flags come from the items themselves.
    const TTipoMovimentoProduto tipo = FNota->GetSituacao() == snEstorno ? tmCompraEstorno : tmCompra;
    for (const auto& item : FItens) {
        LogInfo("Gravando, Aguarde...\r\nGravando Item: " + std::to_string(item->NumeroItem));
        // No transaction is opened here and a failure passes straight on, so undoing the items
        // already written is up to the caller.
        item->Grava(tipo);
    }
}

void TItensNFEntrada::GravaItensNovos() {
    const TTipoMovimentoProduto tipo = FNota->GetSituacao() == snEstorno ? tmCompraEstorno : tmCompra;
    for (const auto& item : FItens) {
        // With items 1 and 2 already written and item 3 added since, only item 3 is written.
        // GravaItens makes no such test and would write all three again.
        if (item->IdMovimento != 0) {
            continue;
        }
        LogInfo("Gravando, Aguarde...\r\nGravando Item: " + std::to_string(item->NumeroItem));
        item->Grava(tipo);
    }
}

void TItensNFEntrada::RecalculaTodos() {
    for (const auto& item : FItens) {
        // The order counts: DIFAL and costs read the ICMS figures, and the FCP-ST reads both the
        // ST and the DIFAL bases. The totals come after the loop because they add up these
        // results.
        item->CalculaICMSST();
        item->CalculaDIFAL();
        item->CalculaFCPST();
        item->CalculaCustos();
    }
    CalculaTotais();
}

void TItensNFEntrada::CalculaTotais() {
    // All totals start from 0, so the method can be called repeatedly without counting an item
    // twice.
    TotalBruto = STRecolhido = STDevido = STAPagar = FCPSTRecolhidoSemDIFAL = 0;
    DIFALRecolhido = DIFALDevido = DIFALAPagar = FCPSTRecolhido = FCPSTDevido = 0;
    for (const auto& item : FItens) {
        TotalBruto += item->TotalBruto;
        TDIFAL& difal = item->Tributacao().GetDIFAL();
        // An item counts either towards DIFAL or towards ST, never both, while its FCP-ST enters
        // the general totals in each case. With 4.00 collected on a DIFAL item and 6.00 on
        // another, FCPSTRecolhido is 10.00 and FCPSTRecolhidoSemDIFAL is 6.00.
        if (difal.Aplicar) {
            DIFALRecolhido += difal.Recolhido.ValorICMS();
            DIFALDevido += difal.Devido.ValorDIFAL();
            DIFALAPagar += difal.ValorDIFAL();
        } else {
            STRecolhido += item->ICMS().ValorSTRecolhido;
            STDevido += item->ICMS().ValorSTDevido;
            STAPagar += item->ICMS().ValorICMSST();
            FCPSTRecolhidoSemDIFAL += item->FCPST().Recolhido.Valor;
        }
        FCPSTRecolhido += item->FCPST().Recolhido.Valor;
        FCPSTDevido += item->FCPST().Devido.Valor;
    }
}
