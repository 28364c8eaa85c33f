/*
 * Loads, prices and saves a product of TEstProduto together with the objects hanging from it, such
 * as packagings, costs, stock, batches and tax data. A packaging is itself a row of TEstProduto,
 * tied to its siblings by IdProdutoPrincipal, so a save writes the packaging rows first and then
 * the related tables under the ids drawn there. Some related objects exist from Initialize on;
 * others are made by their getters on first use. DefinePrecoVenda keeps the price, the margin and
 * the first packaging in step, and registered particularities are told of price changes and add
 * their own fields to the rows.
 */
#include "domain/masterdata/UProduto.h"

#include "domain/masterdata/UCEST.h"
#include "domain/masterdata/UCodigoEAN.h"
#include "domain/masterdata/UCargaOperacional.h"
#include "domain/masterdata/UClasseProduto.h"
#include "domain/masterdata/UComissaoProduto.h"
#include "domain/masterdata/UComplementoProduto.h"
#include "domain/masterdata/UCustos.h"
#include "domain/masterdata/UEmbalagem.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "domain/masterdata/UEstoque.h"
#include "domain/masterdata/UComposicaoProduto.h"
#include "domain/masterdata/UFotos.h"
#include "domain/masterdata/UGradeProduto.h"
#include "domain/masterdata/UGrupoProduto.h"
#include "domain/masterdata/UICMS.h"
#include "domain/masterdata/UInfoNutricionais.h"
#include "domain/masterdata/UInventario.h"
#include "domain/masterdata/ULoteProduto.h"
#include "domain/masterdata/UNCM.h"
#include "domain/masterdata/UNumerosSerieProduto.h"
#include "domain/masterdata/UPISCOFINS.h"
#include "domain/masterdata/USaborProduto.h"
#include "domain/masterdata/USubGrupoProduto.h"
#include "foundation/DovClasses.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovMath.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "foundation/DovSystem.h"
#include "foundation/UParametros.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/NFeImposto.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <chrono>
#include <cmath>
#include <thread>

// Deleting needs the complete type to run the right destructor, and the includes above supply it.
// A new satellite type released through TLibera needs an instantiation line of its own below, or
// other units that use the deleter for it may not link.
template <class T>
void UProduto::TLibera::operator()(T* objeto) const {
    delete objeto;
}
template void UProduto::TLibera::operator()(TNCM*) const;
template void UProduto::TLibera::operator()(TCEST*) const;
template void UProduto::TLibera::operator()(TEstoque*) const;
template void UProduto::TLibera::operator()(TEmbalagens*) const;
template void UProduto::TLibera::operator()(DovClasses::TStringList*) const;
template void UProduto::TLibera::operator()(TComissaoProduto*) const;
template void UProduto::TLibera::operator()(TCustos*) const;
template void UProduto::TLibera::operator()(TLotesProduto*) const;
template void UProduto::TLibera::operator()(TGrupoICMS*) const;
template void UProduto::TLibera::operator()(TAliquotasICMS*) const;
template void UProduto::TLibera::operator()(TEstoques*) const;
template void UProduto::TLibera::operator()(TSaboresDoProduto*) const;
template void UProduto::TLibera::operator()(TComplementosProduto*) const;
template void UProduto::TLibera::operator()(TNumerosSerieProduto*) const;
template void UProduto::TLibera::operator()(TInfoNutricionais*) const;
template void UProduto::TLibera::operator()(TFotos*) const;
template void UProduto::TLibera::operator()(TCargaOperacional*) const;
template void UProduto::TLibera::operator()(TClasseProduto*) const;
template void UProduto::TLibera::operator()(TSubGrupoProduto*) const;
template void UProduto::TLibera::operator()(TGrupoPisCofins*) const;
template void UProduto::TLibera::operator()(TGradeProduto*) const;
template void UProduto::TLibera::operator()(TComposicaoProduto*) const;

// CreateComDescricao and Localiza build products through this hook instead of calling
// TProduto::Create, so replacing it changes the class of the objects they return.
UProduto::TProdutoFactory UProduto::ClasseProduto = [] { return TProduto::Create(); };

namespace {

// Without a current user the name is empty and the id is 0, so rows can still be written when
// nobody is logged in.
std::string nomeUsuarioAtual() { return UsuarioAtual != nullptr ? UsuarioAtual->Nome : std::string(); }
int32_t idUsuarioAtual() { return UsuarioAtual != nullptr ? UsuarioAtual->IdUsuario : 0; }

// Answers 0 while the parameters are not loaded, which in the pricing code means no tax burden.
double parametroFloat(TParametroEnum parametro) {
    return Parametros != nullptr ? ValorParametro(parametro).AsDouble() : 0.0;
}
int parametroInteiro(TParametroEnum parametro) {
    return Parametros != nullptr ? VarToIntDef(ValorParametro(parametro), 0) : 0;
}
// Recognises exactly these five spellings as on. Other texts, such as "s" or "TRUE", count as off,
// and so does a program without loaded parameters.
bool parametroLigado(TParametroEnum parametro) {
    if (Parametros == nullptr) {
        return false;
    }
    Variant valor = ValorParametro(parametro);
    std::string texto = valor.AsString();
    return texto == "1" || texto == "S" || texto == "T" || texto == "True" || texto == "true";
}

// Cuts at five decimals instead of rounding: 1.234567 becomes 1.23456.
double cinco(double valor) { return double(TruncDecimals(valor, 5)); }

std::string juntaInteiros(const std::vector<int32_t>& valores) {
    std::string texto;
    for (size_t i = 0; i < valores.size(); ++i) {
        if (i > 0) {
            texto += ",";
        }
        texto += std::to_string(valores[i]);
    }
    return texto;
}

// Reverses juntaInteiros. Blank parts are skipped, but text that is not a number becomes 0: "3,
// ,x,7" gives 3, 0 and 7.
std::vector<int32_t> separaInteiros(const std::string& texto) {
    std::vector<int32_t> valores;
    for (const std::string& parte : Split(texto, U',')) {
        std::string limpo = SysUtils::Trim(parte);
        if (!limpo.empty()) {
            valores.push_back(SysUtils::StrToIntDef(limpo, 0));
        }
    }
    return valores;
}

}  // namespace

// ---------------------------------------------------------------------------
// Pricing helpers

double AcrescentaPercentual(double valor, double base, double percentual) {
    // The percentage is taken of base, not of valor: 50 with base 100 and 10 percent gives 60, not
    // 55.
    return cinco(valor + base * percentual / 100.0);
}

// Both percentages apply to the same base, so they add up instead of compounding: 50 with base
// 100, 10 and 5 percent goes to 55 and then 65. The value is cut to five decimals after each step.
double AcrescentaPercentuais(double valor, double base, double percentual1, double percentual2) {
    return AcrescentaPercentual(AcrescentaPercentual(valor, base, percentual2), base, percentual1);
}

// Finds the price of which the three percentages are shares. A cost of 60 with 20, 10 and 10
// percent leaves a divisor of 0.6 and gives 100, whereas adding 40 percent to the cost would give
// 84. Percentages totalling 100 make the divisor zero, hence SafeDivide.
double PrecoPorDivisor(double custo, double p1, double p2, double p3) {
    const double divisor = 1.0 - (p1 + p2 + p3) / 100.0;
    return double(SafeDivide(custo, divisor, Currency(), -1));
}

// ---------------------------------------------------------------------------
// Columns

const TRecordSchema<TProduto>& TProduto::Schema() {
    using P = TProduto;
    // The first converter of a column is for writing and the second for reading, as with
    // juntaInteiros and separaInteiros below. A weight is thus written unchanged but loses its
    // fraction when read: 2.7 loads as 2.
    auto inteiro = [](double v) { return v; };
    auto deInteiro = [](double v) { return double(int64_t(v)); };
    // Several columns live in satellites (FNCM, FCEST, FEstoque, FAplicacao) and their lambdas
    // dereference them without a test, so Initialize must have created those objects before a row
    // is loaded.
    static const TRecordSchema<TProduto> schema{
        "TEstProduto",
        {Col("IdProduto", &P::IdProduto, Key), Col("IdProdutoPrincipal", &P::IdProdutoPrincipal),
         Col("DescComum", &P::DescComum), Col("Descricao", &P::Descricao), Col("CodBarras", &P::CodBarras),
         Col("CodFabricante", &P::CodFabricante), Col("CodReferencia", &P::CodReferencia),
         Col("Matricula", &P::Matricula), Col("IdSubGrupo", &P::IdSubGrupo), Col("IdClasse", &P::IdClasse),
         Col("IdMarca", &P::IdMarca), Col("DataCadastro", &P::DataCadastro),
         Col("DiasValidade", &P::DiasValidade), Col("Complemento", &P::Complemento),
         Col("InfoAdicionais", &P::InfoAdicionais), Col("Decimais", &P::Decimais),
         Col("Multiplicador", &P::Multiplicador), Col("Ativo", &P::Ativo), Col("Visivel", &P::Visivel),
         Col("PesoBruto", &P::PesoBruto, inteiro, deInteiro), Col("PesoLiquido", &P::PesoLiquido, inteiro, deInteiro),
         Col("VarejoPreco", &P::VarejoPreco), Col("PrecoVenda", &P::PrecoVenda),
         Col("PrecoVendaAnterior", &P::PrecoVendaAnterior), Col("DataPrecoAtual", &P::DataPrecoAtual),
         Col("VarejoAjuste", &P::VarejoAjuste), Col("AtacadoPreco", &P::AtacadoPreco),
         Col("AtacadoAjuste", &P::AtacadoAjuste), Col("AtacadoQtde", &P::AtacadoQtde),
         Col("MargemLucro", &P::MargemLucro), Col("DescontoMaximo", &P::DescontoMaximo),
         Col("DescontoVendaVista", &P::DescontoVendaVista), Col("Desconto", &P::Desconto),
         Col("PrecoLivre", &P::PrecoLivre), Col("Fracionado", &P::Fracionado), Col("Generico", &P::Generico),
         Col("ControlaNumSerie", &P::ControlaNumSerie), Col("InfoNutricionais", &P::InfoNutricionais),
         Col("ControlaLote", &P::ControlaLote), Col("ControlaFabricacao", &P::ControlaFabricacao),
         Col("Fabricacao", &P::Fabricacao), Col("Importacao", &P::Importacao), Col("Nacional", &P::Nacional),
         Col("IdFornecedor", &P::IdFornecedor), Col("IdInventario", &P::IdInventario),
         Col("IdCarga", &P::IdCarga), Col("cclasstrib_ibs_cbs", &P::CClassTribIBSCBS),
         Col("EstoqueAutomatico", &P::EstoqueAutomatico), Col("IdTributacao", &P::IdTributacao),
         Col("VendeMeiaPorcao", &P::VendeMeiaPorcao), Col("ValorMeiaPorcao", &P::ValorMeiaPorcao),
         Col("IdsComplementos", &P::IdsComplementos, NotCopied),
         Col("IdsImpressoras", &P::IdsImpressoras, juntaInteiros, separaInteiros, NotCopied),
         Col("DescricaoEditavel", &P::DescricaoEditavel),
         Col("PontosFidelidade", &P::PontosFidelidade, NotCopied),
         Col("Media_vICMSSTRet", &P::Media_vICMSSTRet, NotCopied),
         Col("Media_vBCSTRet", &P::Media_vBCSTRet, NotCopied), Col("Altura", &P::Altura),
         Col("Comprimento", &P::Comprimento), Col("Largura", &P::Largura),
         Col("CA_Numero", &P::CA_Numero, NotCopied), Col("CA_Vencimento", &P::CA_Vencimento, NotCopied),
         Col("IdGradeModelo", &P::IdGradeModelo),
         // The units: the sale unit from the packaging columns, the tax unit
         // completed from the sale unit (read after it).
         ColFn<P>(
             "Embalagem", [](P& p) { return p.UnidadeMedida.Nome; },
             [](P& p, const Variant& v) { p.UnidadeMedida.Nome = VarToStr(v); }),
         ColFn<P>(
             "QtdeEmbalagem", [](P& p) { return p.UnidadeMedida.Fator; },
             [](P& p, const Variant& v) { p.UnidadeMedida.Fator = VarToIntDef(v, 0); }),
         ColFn<P>(
             "UnidadeTributada", [](P& p) { return p.UnidadeTributavel.Nome; },
             [](P& p, const Variant& v) { p.UnidadeTributavel.Nome = VarToStr(v); }),
         ColFn<P>(
             "UndTributadaQtde", [](P& p) { return p.UnidadeTributavel.Fator; },
             [](P& p, const Variant& v) { p.UnidadeTributavel.Fator = VarToIntDef(v, 0); }),
         ColFn<P>(
             "CodNCM", [](P& p) { return p.FNCM->GetCodigoNCM(); },
             [](P& p, const Variant& v) { p.FNCM->SetCodigo(VarToStr(v)); }),
         ColFn<P>(
             "CodCEST", [](P& p) { return p.FCEST->CEST; },
             [](P& p, const Variant& v) { p.FCEST->SetCodigo(VarToStr(v)); }),
         ColFn<P>(
             "Aplicacao", [](P& p) { return SysUtils::TrimRight(p.FAplicacao->Text()); },
             [](P& p, const Variant& v) {
                 // Cleared first so that loading another row does not append to the previous text.
                 // Line ends are unified before the split, and empty lines are dropped:
                 // "a\r\n\r\nb" loads as two lines.
                 p.FAplicacao->Clear();
                 for (const std::string& linha : Split(SysUtils::StringReplace(VarToStr(v), "\r\n", "\n"), U'\n')) {
                     if (!linha.empty()) {
                         p.FAplicacao->Add(linha);
                     }
                 }
             }),
         ColFn<P>(
             "EstoqueMaximo", [](P& p) { return p.FEstoque->EstoqueMaximo; },
             [](P& p, const Variant& v) { p.FEstoque->EstoqueMaximo = VarToIntDef(v, 0); }),
         ColFn<P>(
             "EstoqueMinimo", [](P& p) { return p.FEstoque->EstoqueMinimo; },
             [](P& p, const Variant& v) { p.FEstoque->EstoqueMinimo = VarToIntDef(v, 0); }),
         ColFn<P>(
             "EstoqueCritico", [](P& p) { return p.FEstoque->EstoqueCritico; },
             [](P& p, const Variant& v) { p.FEstoque->EstoqueCritico = VarToIntDef(v, 0); })}};
    return schema;
}


// ---------------------------------------------------------------------------
// Creation

TProduto::~TProduto() = default;

// The satellites created here are used without a null test by the loading, pricing and saving
// code, so they must exist for the product's whole life. The release calls move ownership from the
// factories' pointers into members that delete through TLibera. FEstoque and FComissao receive
// this product as IProduto and so refer back to their owner.
void TProduto::Initialize() {
    Ativo = true;
    Visivel = true;
    DiasValidade = 0;
    Decimais = 2;
    UnidadeMedida = MontaUndMedida("UN", 1);
    UnidadeTributavel = MontaUndMedida("UN", 1);
    TipoMovimentoInicial = tmInventario;
    // A starting value from the parameters; carregaDadosEmpresa replaces it when the product has a
    // row of its own.
    IdGrupoPisCofins = parametroInteiro(TParametroEnum::EstContribuinteGrupoPisCofins);
    FEmbalagens.reset(TEmbalagens::Create().release());
    FNCM.reset(TNCM::Create().release());
    FCEST.reset(TCEST::Create().release());
    FEstoque.reset(TEstoque::Create(static_cast<IProduto*>(this)).release());
    FLotes.reset(new TLotesProduto());
    FCustos.reset(TCustos::Create().release());
    FComissao.reset(new TComissaoProduto(static_cast<IProduto*>(this)));
    FAplicacao.reset(new DovClasses::TStringList());
    FGrupoICMS.reset(TGrupoICMS::Create().release());
    FAliquotasICMS.reset(TAliquotasICMS::Create().release());
}

// The price goes through DefinePrecoVenda so that the margin and the first packaging follow it;
// the wholesale price is a plain field and is set beside it. The object is not stored until Save
// is called.
std::unique_ptr<TProduto> TProduto::CreateComDescricao(std::string_view descricao, double preco) {
    auto produto = UProduto::ClasseProduto();
    produto->Descricao = std::string(descricao);
    produto->DescComum = std::string(descricao);
    produto->DefinePrecoVenda(preco);
    produto->AtacadoPreco = preco;
    produto->SetIdSubGrupo(1);
    produto->IdTributacao = 600;
    return produto;
}

std::unique_ptr<TProduto> TProduto::CreateCompleto(std::string_view descricao, std::string_view codBarras,
                                                   std::string_view ncm, double preco) {
    auto produto = CreateComDescricao(descricao, preco);
    // Set here for the product and below for the first packaging, because gravaLinhaEmbalagem
    // writes the packaging's barcode to the row, not this field.
    produto->CodBarras = std::string(codBarras);
    produto->FNCM->SetCodigo(ncm);
    // The main packaging keeps its unit text ("UN"): a description is no
    // unit of measure.
    produto->FEmbalagens->GetItem(0)->CodBarras = std::string(codBarras);
    return produto;
}

// A missing product becomes a null pointer, which the caller must test. Other failures, such as
// the DovException raised by LoadFromDataSet when a satellite cannot be read, still reach the
// caller.
std::unique_ptr<TProduto> TProduto::Localiza(int32_t idProduto) {
    auto produto = UProduto::ClasseProduto();
    try {
        produto->Load(idProduto);
    } catch (const ERecordNotFound&) {
        return nullptr;
    }
    return produto;
}

// ---------------------------------------------------------------------------
// Loading

TPrimaryKey TProduto::GetPrimaryKey() const { return MakePrimaryKey({"idproduto", IdProduto}); }

// The satellites and the id are reset before the query runs, so a product that is not found leaves
// IdProduto at 0 instead of the id of the product held before.
void TProduto::Load(int idProduto) {
    LimpaSatelites();
    IdProduto = 0;
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText("SELECT * FROM TEstProduto WHERE IdProduto = :IdProduto");
    q.ParamByName("IdProduto").SetAsInteger(idProduto);
    if (!carregaDaQuery()) {
        throw ERecordNotFound::CreateWithId(SysUtils::Format("Produto Nº %d não encontrado !!!", {idProduto}),
                                            idProduto);
    }
    // The batches and categories came with the row (LoadFromDataSet).
}

// Works like Load with the caller's own SELECT, but reports an empty result as false instead of
// throwing. The statement must return the TEstProduto columns that the schemas read.
bool TProduto::CarregaPorSQL(const std::string& sql) {
    LimpaSatelites();
    IdProduto = 0;
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText(sql);
    return carregaDaQuery();
}

bool TProduto::carregaDaQuery() {
    TSQLQuery& q = Query();
    if (!OpenDataSet(q)) {
        return false;
    }
    LoadFromDataSet(q.DataSet());
    // Marks the product as stored, so that the next Save updates its existing packagings instead
    // of inserting them.
    State = rsEditing;
    return true;
}

// A product without an id just has its satellites emptied; there is no row to read again.
void TProduto::Recarrega() {
    LimpaSatelites();
    if (IdProduto > 0) {
        Load(IdProduto);
    }
}

// Empties what the next load fills again. The NCM, CEST and stock objects are left alone because
// the row's own columns overwrite them.
void TProduto::LimpaSatelites() {
    FEmbalagens->Clear();
    FComissao->Limpa();
    FCustos->Limpa();
    if (FCargaOperacional) {
        FCargaOperacional->Limpa();
    }
    FParticularidades.Libera();
}

// The row's columns come first because the later steps depend on them: the id selects packagings
// and categories, the control flag and NCM decide on batches, and the unit factor feeds the stock.
// An error in any step is rethrown with the product's id and description, so a failure in a long
// listing can be traced to its row.
void TProduto::LoadFromDataSet(TMemDataSet& dataSet) {
    try {
        FParticularidades.Libera();
        DovTableRecord::LoadColumns(Schema(), dataSet, this);
        // Needs both units read already, since the tax unit is completed from the sale unit.
        UnidadeTributavel = CompletaUndMedida(UnidadeTributavel, UnidadeMedida);
        // Commission and costs are columns of the same row, so they are taken from this data set
        // without another query.
        DovTableRecord::LoadColumns(TComissaoProduto::Schema(), dataSet, FComissao.get());
        DovTableRecord::LoadColumns(TCustos::Schema(), dataSet, FCustos.get());
        FCustos->IdProduto = IdProduto;
        MarkLoaded();
        LeCamposAdicionais(dataSet);
        carregaDadosEmpresa();
        FEmbalagens->Carrega(IdProduto);
        // In a product with a grid, the principal packaging is the one whose id equals the product
        // being loaded, so the marks are set again for this product.
        if (PossuiGrade(IdProduto)) {
            FEmbalagens->IdProdutoPrincipal = IdProduto;
            for (int i = 0; i < FEmbalagens->Count(); ++i) {
                TEmbalagem* embalagem = FEmbalagens->GetItem(i);
                embalagem->Principal = embalagem->IdProduto == IdProduto;
            }
        }
        if (IdGradeModelo > 0) {
            GetGrade().CarregaItens(IdProduto);
        }
        carregaLotes();
        carregaCategorias();
        // CarregaSaldo reads the balance for the ids and factor held by FEstoque, so these are set
        // before it is called.
        FEstoque->IdProduto = IdProduto;
        FEstoque->IdProdutoPrincipal = IdProdutoPrincipal;
        FEstoque->Fator = UnidadeMedida.Fator;
        FEstoque->CarregaSaldo();
        // Runs last because it compares the loaded packagings with the product's price and unit
        // factor.
        calculaAjustesEmbalagens();
    } catch (const std::exception& e) {
        throw DovException(SysUtils::Format("Falha no carregamento do produto:\r\nId %d - %s\r\nErro: %s",
                                            {IdProduto, Descricao, std::string(e.what())}));
    }
}

// Looks for the product's row in the current company and then in company 1. If neither has one,
// IdGrupoPisCofins keeps its value, which on a new object is the one taken from the parameters.
void TProduto::carregaDadosEmpresa() {
    const int32_t empresa = CodigoEmpresaAtual();
    IQueryPtr q = NewQuery(Connection());
    q->SQL().SetText(
        "SELECT IdGrupoPisCofins FROM TEstProdutoEmpresa Pdt WHERE Pdt.Empresa = :Empresa AND IdProduto = :IdProduto");
    q->ParamByName("Empresa").SetAsInteger(empresa);
    q->ParamByName("IdProduto").SetAsInteger(IdProduto);
    if (OpenQuery(q)) {
        IdGrupoPisCofins = q->FieldByName("IdGrupoPisCofins").AsInteger();
        return;
    }
    // When company 1 is already the current one, the query has just failed for it and is not
    // repeated.
    if (empresa != 1) {
        q->Close();
        q->ParamByName("Empresa").SetAsInteger(1);
        q->ParamByName("IdProduto").SetAsInteger(IdProduto);
        if (OpenQuery(q)) {
            IdGrupoPisCofins = q->FieldByName("IdGrupoPisCofins").AsInteger();
        }
    }
}

void TProduto::carregaLotes() {
    if (!ControlaLote && !NCMDeMedicamento(FNCM->Codigo)) {
        // The batches of a product read before must not stay with this one.
        FLotes->Clear();
        return;
    }
    // Batches belong to the principal product, so the packagings of one product share them. A
    // medicine, told by its NCM, gets its batches loaded even when ControlaLote is off.
    FLotes->Carrega(IdProdutoPrincipal, CodigoEmpresaAtual());
}

// Collects the ids into a text such as "3,8,12", the form gravaCategorias splits again. A stored
// product without categories gets an empty text.
void TProduto::carregaCategorias() {
    if (IdProduto <= 0) {
        return;
    }
    IQueryPtr q = NewQuery(Connection());
    q->SQL().SetText(
        "SELECT IdCategoria FROM TEstProdutoCategoria WHERE Empresa = :Empresa AND IdProduto = :IdProduto");
    q->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q->ParamByName("IdProduto").SetAsInteger(IdProduto);
    std::vector<int32_t> ids;
    if (OpenQuery(q)) {
        while (!q->Eof()) {
            ids.push_back(q->FieldByName("IdCategoria").AsInteger());
            q->Next();
        }
    }
    Categorias = juntaInteiros(ids);
}

// Measures how far each packaging's price departs from the proportional one. With a unit price of
// 10, a pack of 12 has a proportional price of 120, and VarejoAjuste holds the percentage between
// that and its PrecoVenda. A factor or price of zero gives an adjustment of 0 and avoids a
// division by zero.
void TProduto::calculaAjustesEmbalagens() {
    const double unitario = UnidadeMedida.Fator > 0 ? VarejoPreco / UnidadeMedida.Fator : 0.0;
    for (int i = 0; i < FEmbalagens->Count(); ++i) {
        TEmbalagem* embalagem = FEmbalagens->GetItem(i);
        const double proporcional = RoundDecimals(unitario * embalagem->QtdeEmbalagem, 4);
        embalagem->VarejoAjuste =
            proporcional > 0 ? TPorcentagem::Variacao(double(embalagem->PrecoVenda), proporcional) : 0.0;
    }
}

// The inherited copy handles the record's own fields; the satellites, units and state are copied
// by hand below. A destination of another class is left to TActiveRecord.
void TProduto::AssignTo(TActiveRecord& dest) const {
    auto* outro = dynamic_cast<TProduto*>(&dest);
    if (outro == nullptr) {
        TActiveRecord::AssignTo(dest);
        return;
    }
    inherited::AssignTo(dest);
    outro->State = State;
    outro->ProdutoBalanca = ProdutoBalanca;
    outro->UnidadeMedida = UnidadeMedida;
    outro->UnidadeTributavel = UnidadeTributavel;
    FEstoque->AssignTo(*outro->FEstoque);
    // The copied stock must refer to the product that now owns it, not to the source, which may be
    // destroyed first.
    outro->FEstoque->Produto = static_cast<IProduto*>(outro);
    FNCM->AssignTo(*outro->FNCM);
    outro->FCEST->Copia(*FCEST);
    outro->FEmbalagens->Assign(FEmbalagens.get());
    FCustos->AssignTo(*outro->FCustos);
    *outro->FAplicacao = *FAplicacao;
    outro->FComissao->PagaComissao = FComissao->PagaComissao;
    outro->FComissao->ComissaoEspecial = FComissao->ComissaoEspecial;
    outro->FComissao->ComissaoVista = FComissao->ComissaoVista;
    outro->FComissao->ComissaoPrazo = FComissao->ComissaoPrazo;
    // The getters are not const because they create and load on first use, so copying a product
    // may query the database for its composition.
    auto* self = const_cast<TProduto*>(this);
    outro->GetComposicao().Assign(&self->GetComposicao());
    outro->GetComplementos().Assign(&self->GetComplementos());
    // Photos and subgroup are copied if the source has already made them; they are not loaded just
    // for the copy.
    if (FFotos) {
        FFotos->AssignTo(outro->GetFotos());
    }
    if (FSubGrupo) {
        FSubGrupo->AssignTo(outro->GetSubGrupo());
    }
    FParticularidades.CopiaPara(outro->FParticularidades, static_cast<IProduto*>(outro));
}

// Prepares a product for insertion from one item of an electronic invoice. The costs are filled
// before the price because DefinePrecoVenda works out the margin from them, and the
// particularities see the item after the common fields are in place.
void TProduto::PreencheDoItemNota(const TDetItem& item) {
    const TProd& prod = item.Prod;
    DescComum = prod.xProd;
    SetCodBarras(prod.cEAN);
    CodFabricante = prod.cProd;
    FNCM->SetCodigo(prod.NCM);
    FCEST->SetCodigo(prod.CEST);
    // The whole part of sold over taxed quantity: 10 sold against 4 taxed gives 2. A taxed
    // quantity of 0, or a quotient below 1, falls back to 1 so that the unit factor is not zero.
    double fator = prod.qTrib != 0 ? std::trunc(prod.qCom / prod.qTrib) : 0;
    if (fator == 0) {
        fator = 1;
    }
    UnidadeMedida = MontaUndMedida(prod.uCom, fator);
    UnidadeTributavel = MontaUndMedida(prod.uTrib, fator);
    FCustos->Fabrica.Atual = prod.vUnCom;
    FCustos->Nota.Atual = prod.vUnCom;
    FCustos->Reposicao.Atual = prod.vUnCom;
    DefinePrecoVenda(0.01);
    FEmbalagens->GetItem(0)->Embalagem = prod.uCom;
    if (TParticularidadesProduto* part = GetParticularidades()) {
        part->PreencheDoItemNota(item);
    }
    State = rsInserting;
}

// ---------------------------------------------------------------------------
// Satellites made on first use

TEstoques& TProduto::GetEstoques() {
    // The ids and unit factor are taken at the first call, so the product must be loaded or saved
    // before then.
    if (!FEstoques) {
        FEstoques.reset(TEstoques::Create().release());
        FEstoques->Carrega(IdProdutoPrincipal, IdProduto, UnidadeMedida.Fator);
    }
    return *FEstoques;
}

TSaboresDoProduto& TProduto::GetSabores() {
    if (!FSabores) {
        FSabores.reset(TSaboresDoProduto::Create().release());
        FSabores->Carrega(IdProduto);
    }
    // Set on every call, because the list may have been made before the product drew its id.
    FSabores->IdProduto = IdProduto;
    return *FSabores;
}

TComplementosProduto& TProduto::GetComplementos() {
    if (!FComplementos) {
        // The list is built from the id text read with the row, so IdsComplementos must be filled
        // before the first call.
        FComplementos.reset(TComplementosProduto::Create(IdsComplementos).release());
    }
    return *FComplementos;
}

TComposicaoProduto& TProduto::GetComposicao() {
    if (!FComposicao) {
        FComposicao.reset(TComposicaoProduto::Create(IdProduto).release());
        FComposicao->Carrega();
    }
    return *FComposicao;
}

TNumerosSerieProduto& TProduto::GetNumerosSerie() {
    if (!FNumerosSerie) {
        FNumerosSerie.reset(new TNumerosSerieProduto(static_cast<IProdutoPrecos*>(this)));
    }
    return *FNumerosSerie;
}

TInfoNutricionais& TProduto::GetInfoNutricionais() {
    if (!FInfoNutricionais) {
        FInfoNutricionais.reset(TInfoNutricionais::Create().release());
        FInfoNutricionais->Load(IdProduto);
    }
    return *FInfoNutricionais;
}

// Creates empty flavour and photo lists so that the later GetSabores and GetFotos find an object
// and skip their load.
void TProduto::criaSemCarregar() {
    if (!FSabores) {
        FSabores.reset(TSaboresDoProduto::Create().release());
    }
    if (!FFotos) {
        FFotos.reset(TFotos::Create("IdProduto", IdProduto).release());
    }
}

TFotos& TProduto::GetFotos() {
    if (!FFotos) {
        FFotos.reset(TFotos::Create("IdProduto", IdProduto).release());
        FFotos->Carrega();
    }
    return *FFotos;
}

// Returns an empty grid on first use; LoadFromDataSet fills it when the product has a grid model.
TGradeProduto& TProduto::GetGrade() {
    if (!FGrade) {
        FGrade.reset(TGradeProduto::Create().release());
    }
    return *FGrade;
}

// May return null, when IdCarga is not set or no such record is found. The pricing methods treat
// null as 0 percent.
TCargaOperacional* TProduto::GetCargaOperacional() {
    if (!FCargaOperacional && IdCarga > 0) {
        FCargaOperacional.reset(TCargaOperacional::Localiza(IdCarga).release());
    }
    return FCargaOperacional.get();
}

TClasseProduto& TProduto::GetClasse() {
    if (!FClasse) {
        FClasse.reset(TClasseProduto::Create().release());
    }
    if (IdClasse > 0 && FClasse->IdClasse != IdClasse) {
        FClasse->Load(IdClasse);
    }
    return *FClasse;
}

// The cached subgroup follows IdSubGrupo: after the field is changed directly, the next call loads
// the new one into the same object. A reference obtained earlier therefore shows the new subgroup
// as well.
TSubGrupoProduto& TProduto::GetSubGrupo() {
    if (!FSubGrupo) {
        FSubGrupo.reset(TSubGrupoProduto::Create().release());
    }
    if (FSubGrupo->IdSubGrupo != IdSubGrupo) {
        FSubGrupo->Load(IdSubGrupo);
    }
    return *FSubGrupo;
}

// Runs no query: it returns the cached subgroup if it matches the current id, and null otherwise.
// This makes it usable on a const product.
const TSubGrupoProduto* TProduto::SubGrupoLido() const {
    return FSubGrupo && IdSubGrupo > 0 && FSubGrupo->IdSubGrupo == IdSubGrupo ? FSubGrupo.get() : nullptr;
}

TGrupoPisCofins& TProduto::GetGrupoPisCofins() {
    if (!FGrupoPisCofins) {
        FGrupoPisCofins.reset(TGrupoPisCofins::Create().release());
    }
    if (FGrupoPisCofins->IdGrupoPisCofins != IdGrupoPisCofins) {
        FGrupoPisCofins->Load(IdGrupoPisCofins);
    }
    return *FGrupoPisCofins;
}

TGrupoICMS& TProduto::GetGrupoICMS() {
    // A tax id set on the product wins; the NCM is consulted, and perhaps refreshed, when that id
    // is 0.
    const int32_t id = IdTributacao != 0 ? IdTributacao : GetNCM().IdGrupoICMS;
    if (FGrupoICMS->IdTributacao != id) {
        FGrupoICMS->Carrega(id);
    }
    return *FGrupoICMS;
}

TNCM& TProduto::GetNCM() {
    // Gives the object a chance to refresh itself first. Code that needs just the stored code
    // reads FNCM directly and avoids this step.
    FNCM->RefreshIfChanged();
    return *FNCM;
}

TCEST& TProduto::GetCEST() {
    FCEST->RefreshIfChanged();
    return *FCEST;
}

IEstoqueProduto* TProduto::GetEstoque() { return FEstoque.get(); }

TParticularidadesProduto* TProduto::CriaParticularidades(TParticularidadesProdutoClass classe) {
    return FParticularidades.Cria(classe, static_cast<IProduto*>(this));
}

TParticularidadesProduto* TProduto::GetParticularidades() {
    // With nothing registered it returns before the call below, whose arguments include
    // TipoProduto and could load the subgroup and its group for no use. Callers must test for
    // null.
    if (UProdutoIntf::RegistroParticularidades().Count() == 0) {
        return nullptr;
    }
    return FParticularidades.Registradas(IdSubGrupo, TipoProduto(), static_cast<IProduto*>(this));
}

double TProduto::PrecoMaximoConsumidor() {
    TParticularidadesProduto* registradas = GetParticularidades();
    return registradas != nullptr ? registradas->GetPrecoMaximoConsumidor() : 0;
}

// Hands out the pointer without taking a reference, so it is valid as long as the product's owner
// keeps it alive. The explicit casts matter because the interface parts of one object can lie at
// different addresses.
HRESULT TProduto::QueryInterface(const TGUID& iid, void** obj) {
    if (iid == IProduto::IID) {
        *obj = static_cast<IProduto*>(this);
        return S_OK;
    }
    if (iid == IProdutoPrecos::IID || iid == IProdutoId::IID) {
        *obj = static_cast<IProdutoPrecos*>(this);
        return S_OK;
    }
    *obj = nullptr;
    return E_NOINTERFACE;
}

// ---------------------------------------------------------------------------
// Small operations

void TProduto::AtribuiSubGrupo(const TSubGrupoProduto& subGrupo) {
    if (!FSubGrupo) {
        FSubGrupo.reset(TSubGrupoProduto::Create().release());
    }
    subGrupo.AssignTo(*FSubGrupo);
    // Taken from the copy, so the id matches the cached subgroup and GetSubGrupo does not query
    // for it again.
    IdSubGrupo = FSubGrupo->IdSubGrupo;
}

void TProduto::SetIdSubGrupo(int32_t id) {
    IdSubGrupo = id;
    // With a subgroup already cached it is reloaded at once; otherwise loading waits until
    // GetSubGrupo needs it.
    if (FSubGrupo) {
        FSubGrupo->Load(id);
    }
}

// The qualified call copies just the TNCM part of the invoice item's NCM, bypassing any override
// in the derived class.
void TProduto::AtribuiNCM(const TNcmItemNota& ncm) { ncm.TNCM::AssignTo(*FNCM); }

void TProduto::AtribuiCEST(const TCEST& cest) { FCEST->Copia(cest); }

// The product and its first packaging carry the same barcode, and the packaging's copy is the one
// written to the row.
void TProduto::SetCodBarras(std::string_view codigo) {
    CodBarras = std::string(codigo);
    FEmbalagens->GetItem(0)->CodBarras = CodBarras;
}

// The first packaging is the principal product, so its own id is set along with the id its
// siblings refer to.
void TProduto::DefineIdProdutoPrincipal(int32_t id) {
    IdProdutoPrincipal = id;
    FEmbalagens->IdProdutoPrincipal = id;
    FEmbalagens->GetItem(0)->IdProduto = id;
}

// Answers 0 without a subgroup or when the subgroup has no group. It may query, since the subgroup
// is loaded on demand.
uint8_t TProduto::TipoProduto() {
    if (IdSubGrupo <= 0) {
        return 0;
    }
    TGrupoProduto* grupo = GetSubGrupo().GetGrupo();
    return grupo != nullptr ? grupo->TipoProduto : 0;
}

uint8_t TProduto::FinalidadeGrupo() {
    if (IdSubGrupo <= 0) {
        return 0;
    }
    TGrupoProduto* grupo = GetSubGrupo().GetGrupo();
    return grupo != nullptr ? grupo->Finalidade : 0;
}

// Asks whether other products are grid variations of this one; EVariacaoGrade asks the reverse,
// whether this product is itself a variation.
bool TProduto::PossuiGrade(int32_t idProduto) {
    return SelectValueParams("SELECT COUNT(*) FROM TEstProdutoGrade WHERE IdProdutoPrincipal = ?", {idProduto})
               .AsInteger() > 0;
}

bool TProduto::EVariacaoGrade(int32_t idProduto) {
    return SelectValueParams("SELECT COUNT(*) FROM TEstProdutoGrade WHERE IdProdutoVariacao = ?", {idProduto})
               .AsInteger() > 0;
}

// ---------------------------------------------------------------------------
// Pricing

double TProduto::PercentualCargaTributaria() {
    const double isento = parametroFloat(TParametroEnum::TriImpostosPrecoVendaIsento);
    const double substituicao = parametroFloat(TParametroEnum::TriImpostosPrecoVendaSubstituicao);
    const double tributado = parametroFloat(TParametroEnum::TriImpostosPrecoVendaTributado);
    // The same burden for every kind: the group need not be read.
    if (isento == substituicao && substituicao == tributado) {
        return tributado;
    }
    // Types outside 1 to 3, including one left at 0, count as taxed.
    switch (GetGrupoICMS().Tipo) {
        case 1:
            return parametroFloat(TParametroEnum::TriImpostosPrecoVendaIsento);
        case 2:
        case 3:
            return parametroFloat(TParametroEnum::TriImpostosPrecoVendaSubstituicao);
        default:
            return parametroFloat(TParametroEnum::TriImpostosPrecoVendaTributado);
    }
}

// The operational charge is a share of the sale price, not of the cost: 5 percent on a price of
// 100 is 5. Without a charge record it is 0.
double TProduto::ValorCarga() {
    TCargaOperacional* carga = GetCargaOperacional();
    const double percentual = carga != nullptr ? carga->Percentual : 0.0;
    return cinco(TPorcentagem::Aplica(percentual, VarejoPreco));
}

// The tax burden is taken on the sale price and added to the replacement cost: cost 60, price 100
// and a burden of 10 percent give 70. VarejoPreco must hold the intended price before the call.
double TProduto::CustoComImpostos() {
    return cinco(AcrescentaPercentual(FCustos->Reposicao.Atual, VarejoPreco, PercentualCargaTributaria()));
}

// Adds the operational charge to the taxes, both on the sale price: with cost 60, price 100, 10
// percent tax and 5 percent charge the result is 75.
double TProduto::CustoTotal() {
    TCargaOperacional* carga = GetCargaOperacional();
    const double percentual = carga != nullptr ? carga->Percentual : 0.0;
    return cinco(AcrescentaPercentuais(FCustos->Reposicao.Atual, VarejoPreco, percentual, PercentualCargaTributaria()));
}

// Margin, charge and taxes are shares of the price sought. Cost 60 with 25, 5 and 10 percent gives
// 60 / 0.6 = 100, then cut to the product's decimals. DefinePrecoVenda works the margin out again
// from the cut price, so the stored margin can differ slightly from the one asked for.
void TProduto::DefineMargemLucro(double margem) {
    MargemLucro = margem;
    TCargaOperacional* carga = GetCargaOperacional();
    const double carga_ = carga != nullptr ? carga->Percentual : 0.0;
    const double preco = double(TruncDecimals(
        PrecoPorDivisor(FCustos->Reposicao.Atual, MargemLucro, carga_, PercentualCargaTributaria()), Decimais));
    DefinePrecoVenda(preco);
}

// The old price is saved before it is replaced, and the new one is set before the costs are added
// up, because taxes and charge are shares of it. Cost 60 with 15 percent in total at a price of
// 100 sums to 75, which leaves a margin of 25. A zero price or zero cost gives a margin of 0.
// Every call moves the current price into PrecoVendaAnterior, even if the price stays the same.
void TProduto::DefinePrecoVenda(double preco) {
    PrecoVendaAnterior = VarejoPreco;
    VarejoPreco = preco;
    const double custos = CustoComImpostos() + ValorCarga();
    MargemLucro = custos != 0 && preco != 0 ? TPorcentagem::PercentualReducao(custos, preco) : 0.0;
    FEmbalagens->GetItem(0)->VarejoPreco = preco;
    if (TParticularidadesProduto* part = GetParticularidades()) {
        part->PrecoAlterado(preco);
    }
}

// Particularities that calculate a margin of their own take precedence, and their result is
// returned without being stored. Otherwise a product with an operational charge has its margin
// computed afresh and kept, and one without returns the stored value.
double TProduto::GetMargemLucro() {
    if (TParticularidadesProduto* part = GetParticularidades()) {
        double margem = 0;
        if (part->CalculaMargem(margem)) {
            return margem;
        }
    }
    const double carga = ValorCarga();
    if (carga > 0) {
        MargemLucro = TPorcentagem::PercentualReducao(CustoComImpostos() + carga, VarejoPreco);
    }
    return MargemLucro;
}

// Updates the price columns of this product's row alone, leaving its other packagings as they are.
// The history line is added for a product being edited, and the particularities are notified once
// the prices are in the database.
void TProduto::GravaPrecos() {
    TQueryBuilder& b = Builder();
    b.Start(qkUpdate, "TEstProduto");
    b.AddField("MargemLucro", GetMargemLucro());
    b.AddField("VarejoAjuste", VarejoAjuste);
    b.AddField("PrecoVendaAnterior", PrecoVendaAnterior);
    b.AddField("PrecoVenda", VarejoPreco);
    b.AddField("PrecoPrazo", VarejoPreco);
    b.AddField("VarejoPreco", VarejoPreco);
    b.AddField("DataPrecoAtual", SysUtils::Date());
    b.AddWhere("IdProduto", IdProduto);
    b.Execute();
    if (State == rsEditing) {
        GravaHistoricoPreco(IdProduto, FCustos.get(), PrecoVendaAnterior);
    }
    if (TParticularidadesProduto* part = GetParticularidades()) {
        part->PrecosGravados();
    }
}

void TProduto::GravaHistoricoPreco(int32_t idProduto, const TCustos* custos, double precoAnterior) {
    // A builder of its own, separate from the one the product's save methods share.
    TQueryBuilder b;
    b.Start(qkInsert, "TEstHistoricoPreco");
    b.AddField("IdProduto", idProduto);
    b.AddField("PrecoAnterior", precoAnterior);
    b.AddField("DataAlteracao", SysUtils::Now());
    b.AddField("IdUsuario", idUsuarioAtual());
    // No workstation is ever named in this program: the machine's name
    // stands for it.
    b.AddField("Terminal", ComputerName());
    // Without costs the three columns are left out of the INSERT.
    if (custos != nullptr) {
        b.AddField("Fabrica_Anterior", custos->Fabrica.Anterior);
        b.AddField("Nota_Anterior", custos->Nota.Anterior);
        b.AddField("Reposicao_Anterior", custos->Reposicao.Anterior);
    }
    b.Execute();
}

// ---------------------------------------------------------------------------
// Saving

bool TProduto::Validate() {
    TErrorList& erros = ErrorList();
    // Cleared first so that repeated checks do not pile up the same messages.
    erros.Clear();
    // The type is read only when it matters: a product with an NCM passes
    // whatever its type.
    if (FNCM->GetCodigoNCM().empty()) {
        const uint8_t tipo = TipoProduto();
        if (tipo != 1 && tipo != 8) {
            erros.Add("NCM é obrigatório para este tipo de produto");
        }
    }
    // The serial number list is created only for products that control it. Its count must equal
    // the available stock without its fraction: 5 in stock need exactly 5 numbers.
    if (ControlaNumSerie && GetNumerosSerie().Count() != int(FEstoque->EstDisponivel)) {
        erros.Add("A quantidade de itens no estoque é diferente da quantidade de Números de Série informados.");
    }
    return erros.Count() == 0;
}

// The order of the steps matters: gravaEmbalagens draws the ids of a new product, and the steps
// after it write under them. An invalid product throws before any of these steps runs.
bool TProduto::Save() {
    // The base save answers the validation.
    const bool valido = TActiveRecord::Save();
    const TRecordState inicial = State;
    if (State == rsInserting || State == rsEditing) {
        if (!valido) {
            throw EValidationError(ErrorList());
        }
        // Comes before the packagings because their rows store the text of the complement ids.
        if (FComplementos) {
            FComplementos->GravaNovos();
        }
        // Worked out before gravaEmbalagens, which reads it, as gravaCustos does later. A product
        // without an id cannot be a variation yet.
        FEhVariacao = IdProduto > 0 && EVariacaoGrade(IdProduto);
        gravaEmbalagens();
        gravaEstoqueInicial();
        FComissao->GravaGrade();
        if (FGrade && FGrade->Count() > 0) {
            FGrade->GeraGrade(*this);
        }
        gravaLotes();
        gravaCustos();
        if (parametroLigado(TParametroEnum::EstLocalProduto)) {
            GetEstoques().Grava();
        }
        gravaInfoNutricionais();
        // A product written for the first time owns no flavours or photos
        // but those given to it: rows stored under the id it drew were left
        // by a deleted product that had it, and are replaced, not read.
        if (inicial == rsInserting) {
            criaSemCarregar();
        }
        GetSabores().Grava();
        if (FComposicao) {
            FComposicao->IdProdutoPrincipal = IdProdutoPrincipal;
            FComposicao->Grava();
        }
        GetFotos().Save();
        if (FNumerosSerie) {
            FNumerosSerie->Grava();
        }
        gravaCodigoFornecedor();
        GravaAdicionais();
        GravaDadosEmpresa();
        gravaCategorias();
        // Changed this late because the initial stock and batch steps above still test for
        // rsInserting. A second Save of the same object then updates.
        State = rsEditing;
    }
    auto evento = std::make_unique<TProdutoAtualizado>();
    evento->IdProduto = IdProduto;
    evento->Estado = State;
    EventBus().Publish(std::move(evento));
    return true;
}

// A grid variation writes its principal packaging and leaves the rest of the list alone. For other
// products each packaging is deleted, updated or inserted by its own condition: editing a product
// with a stored pack of 12 and a new pack of 24 updates the first and inserts the second.
void TProduto::gravaEmbalagens() {
    if (FEhVariacao) {
        if (TEmbalagem* principal = FEmbalagens->GetPrincipal()) {
            gravaEmbalagem(*principal, principal->IdProduto > 0 ? TGravacao::Update : TGravacao::Insert, false);
        }
        return;
    }
    for (int i = 0; i < FEmbalagens->Count(); ++i) {
        TEmbalagem& embalagem = *FEmbalagens->GetItem(i);
        if (embalagem.Excluido) {
            gravaEmbalagem(embalagem, TGravacao::Delete, false);
        } else if (State == rsEditing && embalagem.IdProduto > 0) {
            gravaEmbalagem(embalagem, TGravacao::Update, false);
        } else {
            // The first packaging supplies the id of the whole product, so it has to be inserted
            // before its siblings, which store that id as IdProdutoPrincipal.
            gravaEmbalagem(embalagem, TGravacao::Insert, i == 0);
        }
    }
}

// Updates and deletes run once. An insert gets up to ten tries, 100 milliseconds apart, because
// another connection may take the same id between the draw and the INSERT.
void TProduto::gravaEmbalagem(TEmbalagem& embalagem, TGravacao kind, bool primeira) {
    if (kind != TGravacao::Insert) {
        gravaLinhaEmbalagem(embalagem, kind, primeira);
        return;
    }
    std::string ultima;
    for (int tentativa = 1; tentativa <= 10; ++tentativa) {
        try {
            gravaLinhaEmbalagem(embalagem, kind, primeira);
            return;
        } catch (const EDuplicidadeCodigoBarras&) {
            // Caught ahead of the general handler so that the message naming the other product
            // reaches the user unchanged; a new id would not cure a repeated barcode.
            throw;
        } catch (const std::exception& e) {
            // Zero makes gravaLinhaEmbalagem draw a new id, even where the user had chosen one.
            // For the first packaging the new id also replaces the product's own.
            embalagem.IdProduto = 0;
            ultima = e.what();
            // Only the primary key holding the id already (a concurrent
            // writer drew it too) is tried again, with a new id.
            if (!IsConstraintViolation(e, "TESTPRODUTO_PK")) {
                break;
            }
            if (tentativa < 10) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
    }
    // Reached after the tenth key collision or after any other error, with the last message in the
    // text.
    throw EFalhaNaGravacao(
        SysUtils::Format("Houve problemas na gravação dos dados !!!\r\nFaça nova tentativa... (%s)", {ultima}));
}

void TProduto::validaPrecoVenda(const TEmbalagem& embalagem) const {
    // The limit itself is accepted: 9,999,999 passes and a higher price is refused.
    if (embalagem.VarejoPreco > 9999999) {
        throw DovException("Preço de venda do produto é inválido !!!\r\nPreco de Venda: " +
                           SysUtils::FormatFloat("#,##0.00", double(embalagem.VarejoPreco)));
    }
}

// Packagings are rows of the same table, so a barcode may not repeat between packs of one product
// either. Excluding the row's own id lets a stored product keep its code.
void TProduto::verificaCodBarras(const TEmbalagem& embalagem) {
    // Inside an import, a code no product holds needs no look-up.
    if (DovKeys::NoneStoredWithText(Connection(), "TEstProduto", "CodBarras", embalagem.CodBarras)) {
        return;
    }
    IQueryPtr q = NewQuery(Connection());
    q->SQL().SetText(
        "SELECT FIRST 1 IdProduto, Descricao FROM TEstProduto WHERE CodBarras = :CodBarras AND IdProduto <> :IdProduto");
    q->ParamByName("CodBarras").SetAsString(embalagem.CodBarras);
    q->ParamByName("IdProduto").SetAsInteger(embalagem.IdProduto);
    if (OpenQuery(q)) {
        throw EDuplicidadeCodigoBarras(
            "Existe outro produto cadastrado com mesmo código de barras !!!\r\nProduto..: " +
            SysUtils::Format("%.6d", {q->FieldByName("IdProduto").AsInteger()}) + "\r\n" +
            "Descrição: " + q->FieldByName("Descricao").AsString() + "\r\n");
    }
}

// Writes one packaging as a row of TEstProduto. Product-wide fields come from this object and are
// repeated on every packaging's row, while price, barcode, quantity and adjustments come from the
// packaging.
void TProduto::gravaLinhaEmbalagem(TEmbalagem& embalagem, TGravacao kind, bool primeira) {
    TQueryBuilder& b = Builder();
    if (kind == TGravacao::Delete) {
        b.Start(qkDelete, "TEstProduto");
        b.AddWhere("IdProduto", embalagem.IdProduto);
        b.Execute();
        return;
    }
    if (kind == TGravacao::Update) {
        b.Start(qkUpdate, "TEstProduto");
    } else {
        // An id chosen by the user is kept for the first packaging in sequence, and only with the
        // parameter on; otherwise the next free id is drawn.
        const bool mantem = embalagem.Sequencia == 1 && embalagem.IdProduto > 0 &&
                            parametroLigado(TParametroEnum::EstProdutoComIdAEscolha);
        if (!mantem) {
            embalagem.IdProduto = NextId("TEstProduto", "IdProduto", 0);
        }
        b.Start(qkInsert, "TEstProduto");
        b.AddField("IdProduto", embalagem.IdProduto);
        // The rfind test with position 0 means "starts with". The internal code is built from the
        // id padded to six digits, such as "000042" for 42, so the id must be settled first.
        if (embalagem.CodBarras.empty() || embalagem.CodBarras.rfind("11001", 0) == 0) {
            embalagem.CodBarras = GerarCodigoBarrasInterno(SysUtils::Format("%.6d", {embalagem.IdProduto}));
        }
        // Done before the fields are added, because IdProdutoPrincipal is written below and must
        // already hold the new id.
        if (primeira) {
            DefineIdProdutoPrincipal(embalagem.IdProduto);
            IdProduto = embalagem.IdProduto;
        }
    }
    // Both checks throw, so a refused price or barcode stops the save before this row is executed.
    validaPrecoVenda(embalagem);
    verificaCodBarras(embalagem);
    if (primeira || embalagem.Principal) {
        CodBarras = embalagem.CodBarras;
    }

    const double preco = double(embalagem.VarejoPreco);
    b.AddField("IdProdutoPrincipal", IdProdutoPrincipal);
    b.AddField("IdCarga", IdCarga);
    b.AddField("IdMarca", IdMarca);
    b.AddField("IdFornecedor", IdFornecedor);
    b.AddField("IdSubGrupo", IdSubGrupo);
    b.AddField("IdClasse", IdClasse);
    b.AddField("IdInventario", IdInventario);
    // The packaging's complement is appended to the common description: "Suco" with "Uva" becomes
    // "Suco Uva", and without a complement no trailing space is left.
    b.AddField("Descricao", embalagem.Complemento.empty() ? DescComum : DescComum + " " + embalagem.Complemento);
    b.AddField("DescComum", DescComum);
    b.AddField("Complemento", embalagem.Complemento);
    b.AddField("InfoAdicionais", InfoAdicionais);
    b.AddField("CodFabricante", CodFabricante);
    b.AddField("CodReferencia", CodReferencia);
    b.AddField("CodCEST", FCEST->CEST);
    b.AddField("CodNCM", FNCM->GetCodigoNCM());
    b.AddField("cclasstrib_ibs_cbs", CClassTribIBSCBS);
    b.AddField("Matricula", Matricula);
    b.AddField("Aplicacao", SysUtils::TrimRight(FAplicacao->Text()));
    b.AddField("ControlaNumSerie", ControlaNumSerie);
    b.AddField("InfoNutricionais", InfoNutricionais);
    b.AddField("ControlaLote", ControlaLote);
    b.AddField("ControlaFabricacao", ControlaFabricacao);
    b.AddField("PrecoLivre", PrecoLivre);
    b.AddField("Fracionado", Fracionado);
    b.AddField("Decimais", Decimais);
    b.AddField("Multiplicador", Multiplicador);
    b.AddField("DescontoMaximo", DescontoMaximo);
    b.AddField("Desconto", Desconto);
    b.AddField("DescontoVendaVista", DescontoVendaVista);
    b.AddField("IdTributacao", IdTributacao);
    b.AddField("PontosFidelidade", PontosFidelidade);
    FComissao->AdicionaCampos(b);
    b.AddField("EstoqueAutomatico", EstoqueAutomatico);
    // With automatic stock control the three limits are left out, so an update keeps those already
    // in the row.
    if (!EstoqueAutomatico) {
        b.AddField("EstoqueMaximo", FEstoque->EstoqueMaximo);
        b.AddField("EstoqueMinimo", FEstoque->EstoqueMinimo);
        b.AddField("EstoqueCritico", FEstoque->EstoqueCritico);
    }
    b.AddField("VendeMeiaPorcao", VendeMeiaPorcao);
    b.AddField("ValorMeiaPorcao", ValorMeiaPorcao);
    b.AddField("Fabricacao", Fabricacao);
    b.AddField("Nacional", Nacional);
    b.AddField("Importacao", Importacao);
    b.AddField("Usuario", nomeUsuarioAtual());

    b.AddField("MargemLucro", double(embalagem.MargemLucro));
    b.AddField("PrecoVenda", preco);
    b.AddField("PrecoPrazo", preco);
    b.AddField("Ativo", embalagem.Ativo);
    b.AddField("Visivel", Visivel);
    // The grid model goes into the first row when it is inserted; updates pass primeira as false
    // and leave the column unchanged.
    if (primeira) {
        b.AddField("IdGradeModelo", IdGradeModelo);
    }
    b.AddField("CodBarras", embalagem.CodBarras);
    b.AddField("Embalagem", embalagem.Embalagem);
    b.AddField("QtdeEmbalagem", embalagem.QtdeEmbalagem);
    b.AddField("DiasValidade", DiasValidade);
    b.AddField("Comprimento", Comprimento);
    b.AddField("Altura", Altura);
    b.AddField("Largura", Largura);
    b.AddField("VarejoAjuste", double(embalagem.VarejoAjuste));
    b.AddField("VarejoPreco", preco);
    b.AddField("AtacadoAjuste", double(embalagem.AtacadoAjuste));
    b.AddField("AtacadoPreco", double(embalagem.AtacadoPreco));
    b.AddField("AtacadoQtde", double(embalagem.AtacadoQtde));
    b.AddField("Generico", Generico);
    b.AddField("DescricaoEditavel", DescricaoEditavel);
    b.AddField("PesoBruto", PesoBruto);
    b.AddField("PesoLiquido", PesoLiquido);
    b.AddField("UnidadeTributada", SysUtils::Trim(UnidadeTributavel.Nome));
    b.AddField("UndTributadaQtde", UnidadeTributavel.Fator);
    b.AddField("UnidadeMedida", UnidadeMedida.Nome);
    b.AddField("UnidadeMedidaQtde", UnidadeMedida.Fator);
    b.AddField("IdsComplementos", GetComplementos().IdsTexto());
    b.AddField("IdsImpressoras", juntaInteiros(IdsImpressoras));
    b.AddField("Media_vBCSTRet", Media_vBCSTRet);
    b.AddField("Media_vICMSSTRet", Media_vICMSSTRet);
    b.AddField("CA_Numero", CA_Numero);
    b.AddField("CA_Vencimento", CA_Vencimento);
    // PrecoVenda is the packaging's price before this save and VarejoPreco the one being written.
    // Going from 10 to 12 stores 10 as the previous price and today's date; an equal price leaves
    // both columns out.
    const bool precoMudou = preco != double(embalagem.PrecoVenda);
    if (precoMudou) {
        b.AddField("PrecoVendaAnterior", double(embalagem.PrecoVenda));
        b.AddField("DataPrecoAtual", SysUtils::Date());
    }
    if (kind == TGravacao::Insert) {
        // The costs are not part of the row: gravaCustos writes them with
        // UPDATEs of their own, which the target's update triggers see.
        b.AddField("DataCadastro", SysUtils::Date());
    } else {
        b.AddWhere("IdProduto", embalagem.IdProduto);
    }
    AdicionaCampos(b);
    // Registered particularities come first, then those attached directly to this product. Their
    // fields must join the builder before Execute, while their own Grava waits until the row
    // exists.
    TParticularidadesProduto* part = GetParticularidades();
    if (part == nullptr) {
        part = FParticularidades.Get();
    }
    if (part != nullptr) {
        part->AdicionaCampos(b);
    }
    b.Execute();
    if (part != nullptr) {
        part->Grava();
    }
    // A newly inserted product gets no history line. For an edited one, a change in either the
    // price or the costs is enough.
    if (State == rsEditing && (precoMudou || FCustos->Changed())) {
        GravaHistoricoPreco(IdProduto, FCustos.get(), double(embalagem.PrecoVenda));
    }
}

// The opening stock is posted as an inventory instead of being written to a balance. Testing for
// rsInserting keeps a later save from posting it again, and products with batches are left to
// gravaLotes.
void TProduto::gravaEstoqueInicial() {
    if (EstoqueInicial <= 0 || State != rsInserting || ControlaLote) {
        return;
    }
    auto inventario = TInventario::Create(1, TipoMovimentoInicial);
    auto item = TItemInventario::Create();
    item->IdProduto = IdProduto;
    item->IdProdutoPrincipal = IdProdutoPrincipal;
    item->Lotes().Copia(*FLotes);
    item->Quantidade = EstoqueInicial;
    inventario->Itens().Adiciona(std::move(item));
    inventario->Save();
}

void TProduto::gravaLotes() {
    if (!ControlaLote) {
        return;
    }
    bool comQuantidade = false;
    for (int i = 0; i < FLotes->Count(); ++i) {
        TLoteProduto* lote = FLotes->GetItem(i);
        // The batches may have been entered before the product had an id, so they take the
        // principal id just before being saved.
        lote->IdProdutoPrincipal = IdProdutoPrincipal;
        lote->Save();
        comQuantidade = comQuantidade || lote->Quantidade != 0;
    }
    // Batches that all have a quantity of zero are stored without posting an inventory.
    if (comQuantidade) {
        lancaInventarioLotes();
    }
}

void TProduto::lancaInventarioLotes() {
    auto inventario = TInventario::Create(1, TipoMovimentoInicial);
    auto item = TItemInventario::Create();
    item->IdProduto = IdProduto;
    item->IdProdutoPrincipal = IdProdutoPrincipal;
    item->Lotes().Copia(*FLotes);
    // On an edited product the item's own quantity is 0, while the copied batches carry theirs.
    item->Quantidade = State == rsInserting ? EstoqueInicial : 0;
    inventario->Itens().Adiciona(std::move(item));
    inventario->Save();
}

void TProduto::gravaCustos() {
    FCustos->IdProduto = IdProduto;
    FCustos->Fator = UnidadeMedida.Fator;
    FCustos->Save();
    // A variation saves just its own costs, in line with gravaEmbalagens, which leaves the other
    // packagings alone.
    if (FEhVariacao) {
        return;
    }
    // Every packaging row holds the product's costs times its quantity, the
    // main one too (over what the product's own save wrote there).
    for (int i = 0; i < FEmbalagens->Count(); ++i) {
        TEmbalagem* embalagem = FEmbalagens->GetItem(i);
        if (embalagem->Excluido) {
            continue;
        }
        auto custos = TCustos::Create();
        custos->IdProduto = embalagem->IdProduto;
        custos->Fator = embalagem->QtdeEmbalagem;
        const double q = embalagem->QtdeEmbalagem;
        // Scales current, previous and average values alike: a unit cost of 2.50 becomes 30 for a
        // pack of 12.
        auto multiplica = [q](const TCusto& de, TCusto& para) {
            para.Atual = de.Atual * q;
            para.Anterior = de.Anterior * q;
            para.MedioAtual = de.MedioAtual * q;
            para.MedioAnterior = de.MedioAnterior * q;
        };
        multiplica(FCustos->Reposicao, custos->Reposicao);
        multiplica(FCustos->Nota, custos->Nota);
        multiplica(FCustos->Fabrica, custos->Fabrica);
        custos->Save();
    }
}

void TProduto::gravaInfoNutricionais() {
    if (!InfoNutricionais) {
        return;
    }
    TInfoNutricionais& info = GetInfoNutricionais();
    // Stored under the principal id, so the product's packagings share one table of nutritional
    // data.
    info.IdProduto = IdProdutoPrincipal;
    info.Save();
}

// Needs the product, the supplier and the manufacturer's code. All three form the matching key, so
// saving again adds no second row, while a different code is added beside the earlier one.
void TProduto::gravaCodigoFornecedor() {
    if (IdProduto <= 0 || IdFornecedor <= 0 || CodFabricante.empty()) {
        return;
    }
    TQueryBuilder& b = Builder();
    b.Start(qkUpdateOrInsert, "TEstProdutoFornecedor", "IdProduto, IdFornecedor, Codigo");
    b.AddField("IdProduto", IdProduto);
    b.AddField("IdFornecedor", IdFornecedor);
    b.AddField("Codigo", CodFabricante);
    b.Execute();
}

// Writes the row for the current company, even when the group was read from company 1. From then
// on carregaDadosEmpresa finds a row for this company.
void TProduto::GravaDadosEmpresa() {
    TQueryBuilder& b = Builder();
    b.Start(qkUpdateOrInsert, "TEstProdutoEmpresa", "Empresa, IdProduto");
    b.AddField("Empresa", CodigoEmpresaAtual());
    b.AddField("IdProduto", IdProduto);
    b.AddField("IdGrupoPisCofins", IdGrupoPisCofins);
    b.Execute();
}

// Replaces the whole set: the stored rows of this company and product are deleted and the listed
// ones inserted. Parts that are not positive numbers are ignored, so "3, x,0,8" stores 3 and 8,
// and an empty text removes all categories.
void TProduto::gravaCategorias() {
    const int32_t empresa = CodigoEmpresaAtual();
    std::vector<int32_t> ids;
    for (const std::string& parte : Split(Categorias, U',')) {
        const int32_t id = SysUtils::StrToIntDef(SysUtils::Trim(parte), 0);
        if (id >= 1) {
            ids.push_back(id);
        }
    }
    // A product id drawn in this import holds no categories yet.
    if (!DovKeys::NoneStoredUnder(Connection(), "TEstProdutoCategoria", "IdProduto", IdProduto)) {
        TQueryBuilder& b = Builder();
        b.Start(qkDelete, "TEstProdutoCategoria");
        b.AddWhere("Empresa", empresa);
        b.AddWhere("IdProduto", IdProduto);
        b.Execute();
    }
    for (int32_t id : ids) {
        TQueryBuilder& b = Builder();
        b.Start(qkInsert, "TEstProdutoCategoria");
        b.AddField("Empresa", empresa);
        b.AddField("IdProduto", IdProduto);
        b.AddField("IdCategoria", id);
        b.Execute();
    }
}

// A single UPDATE carries supplier, NCM and CEST to the rows sharing this IdProdutoPrincipal and
// leaves their other columns alone. The company data that follows is written for this product's id
// alone.
void TProduto::AtualizaVariacoes() {
    TQueryBuilder& b = Builder();
    b.Start(qkUpdate, "TEstProduto");
    b.AddField("IdFornecedor", IdFornecedor);
    b.AddField("CodNCM", FNCM->GetCodigoNCM());
    b.AddField("CodCEST", FCEST->CEST);
    b.AddWhere("IdProdutoPrincipal", IdProdutoPrincipal);
    b.Execute();
    GravaDadosEmpresa();
    if (TParticularidadesProduto* part = GetParticularidades()) {
        part->VariacoesAtualizadas();
    }
}
