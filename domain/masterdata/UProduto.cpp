#include "domain/masterdata/UProduto.h"

#include "domain/masterdata/UCEST.h"
#include "domain/masterdata/UCargaOperacional.h"
#include "domain/masterdata/UClasseProduto.h"
#include "domain/masterdata/UComissaoProduto.h"
#include "domain/masterdata/UComplementoProduto.h"
#include "domain/masterdata/UCustos.h"
#include "domain/masterdata/UEmbalagem.h"
#include "domain/masterdata/UEstoque.h"
#include "domain/masterdata/UFotos.h"
#include "domain/masterdata/UICMS.h"
#include "domain/masterdata/UInfoNutricionais.h"
#include "domain/masterdata/ULoteProduto.h"
#include "domain/masterdata/UNCM.h"
#include "domain/masterdata/UNumerosSerieProduto.h"
#include "domain/masterdata/UPISCOFINS.h"
#include "domain/masterdata/USaborProduto.h"
#include "domain/masterdata/USubGrupoProduto.h"
#include "foundation/DovClasses.h"
#include "foundation/DovFirebird.h"

TProduto::~TProduto() = default;

bool TProduto::PossuiGrade(int32_t idProduto) {
    return SelectValueParams("SELECT COUNT(*) FROM TEstProdutoGrade WHERE IdProdutoPrincipal = ?", {idProduto})
               .AsInteger() > 0;
}

#if __has_include("domain/masterdata/UGradeProduto.h")
#include "domain/masterdata/UGradeProduto.h"
#define VEREDOR_TEM_GRADE 1
#endif
#if __has_include("domain/masterdata/UComposicaoProduto.h")
#include "domain/masterdata/UComposicaoProduto.h"
#define VEREDOR_TEM_COMPOSICAO 1
#endif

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
#ifdef VEREDOR_TEM_GRADE
template void UProduto::TLibera::operator()(TGradeProduto*) const;
#else
template <>
void UProduto::TLibera::operator()(TGradeProduto*) const {}
#endif
#ifdef VEREDOR_TEM_COMPOSICAO
template void UProduto::TLibera::operator()(TComposicaoProduto*) const;
#else
template <>
void UProduto::TLibera::operator()(TComposicaoProduto*) const {}
#endif

namespace {
[[noreturn]] void pendente() { throw DovException("TProduto: operação ainda não disponível"); }
}  // namespace

const TRecordSchema<TProduto>& TProduto::Schema() {
    static const TRecordSchema<TProduto> schema{"TEstProduto", {Col("IdProduto", &TProduto::IdProduto, Key)}};
    return schema;
}
void TProduto::Initialize() {}
std::unique_ptr<TProduto> TProduto::CreateComDescricao(std::string_view, double) { pendente(); }
std::unique_ptr<TProduto> TProduto::CreateCompleto(std::string_view, std::string_view, std::string_view, double) { pendente(); }
std::unique_ptr<TProduto> TProduto::Localiza(int32_t) { pendente(); }
void TProduto::Load(int) { pendente(); }
TPrimaryKey TProduto::GetPrimaryKey() const { return MakePrimaryKey({"idproduto", IdProduto}); }
void TProduto::LoadFromDataSet(TMemDataSet&) { pendente(); }
void TProduto::AssignTo(TActiveRecord&) const { pendente(); }
bool TProduto::CarregaPorSQL(const std::string&) { pendente(); }
void TProduto::Recarrega() { pendente(); }
void TProduto::LimpaSatelites() {}
void TProduto::PreencheDoItemNota(const TDetItem&) { pendente(); }
void TProduto::DefinePrecoVenda(double) { pendente(); }
void TProduto::DefineMargemLucro(double) { pendente(); }
double TProduto::GetMargemLucro() { pendente(); }
double TProduto::PercentualCargaTributaria() { pendente(); }
double TProduto::ValorCarga() { pendente(); }
double TProduto::CustoComImpostos() { pendente(); }
double TProduto::CustoTotal() { pendente(); }
void TProduto::GravaPrecos() { pendente(); }
void TProduto::GravaHistoricoPreco(int32_t, const TCustos*, double) { pendente(); }
bool TProduto::Validate() { pendente(); }
bool TProduto::Save() { pendente(); }
void TProduto::GravaDadosEmpresa() { pendente(); }
void TProduto::AtualizaVariacoes() { pendente(); }
void TProduto::AtribuiSubGrupo(const TSubGrupoProduto&) { pendente(); }
void TProduto::SetIdSubGrupo(int32_t) { pendente(); }
void TProduto::AtribuiNCM(const TNcmItemNota&) { pendente(); }
void TProduto::AtribuiCEST(const TCEST&) { pendente(); }
void TProduto::SetCodBarras(std::string_view) { pendente(); }
void TProduto::DefineIdProdutoPrincipal(int32_t) { pendente(); }
uint8_t TProduto::FinalidadeGrupo() { pendente(); }
uint8_t TProduto::TipoProduto() { pendente(); }
bool TProduto::EVariacaoGrade(int32_t) { pendente(); }
TNCM& TProduto::GetNCM() { pendente(); }
TCEST& TProduto::GetCEST() { pendente(); }
IEstoqueProduto* TProduto::GetEstoque() { pendente(); }
TParticularidadesProduto* TProduto::CriaParticularidades(TParticularidadesProdutoClass) { pendente(); }
HRESULT TProduto::QueryInterface(const TGUID&, void**) { pendente(); }
TParticularidadesProduto* TProduto::ParticularidadesRegistradas() { pendente(); }
TEstoques& TProduto::GetEstoques() { pendente(); }
TSaboresDoProduto& TProduto::GetSabores() { pendente(); }
TComplementosProduto& TProduto::GetComplementos() { pendente(); }
TComposicaoProduto& TProduto::GetComposicao() { pendente(); }
TNumerosSerieProduto& TProduto::GetNumerosSerie() { pendente(); }
TInfoNutricionais& TProduto::GetInfoNutricionais() { pendente(); }
TFotos& TProduto::GetFotos() { pendente(); }
TGradeProduto& TProduto::GetGrade() { pendente(); }
TCargaOperacional* TProduto::GetCargaOperacional() { pendente(); }
TClasseProduto& TProduto::GetClasse() { pendente(); }
TSubGrupoProduto& TProduto::GetSubGrupo() { pendente(); }
TGrupoPisCofins& TProduto::GetGrupoPisCofins() { pendente(); }
TGrupoICMS& TProduto::GetGrupoICMS() { pendente(); }
double AcrescentaPercentual(double, double, double) { pendente(); }
double AcrescentaPercentuais(double, double, double, double) { pendente(); }
double PrecoPorDivisor(double, double, double, double) { pendente(); }
UProduto::TProdutoFactory UProduto::ClasseProduto = [] { return TProduto::Create(); };
