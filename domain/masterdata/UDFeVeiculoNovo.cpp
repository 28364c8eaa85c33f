/*
 * Stores and reads the new-vehicle data of a document item, with most columns passing straight
 * into the vehicle value the record owns. Small column builders tie a column name to a member of
 * that value, and the schema combines them with the ids and the two coded values. Initialize must
 * have run before any column is read or written, since it creates the vehicle that they all reach
 * through GetVeiculo.
 */
#include "domain/masterdata/UDFeVeiculoNovo.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovEmitente.h"
#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

namespace {

using V = NFeVeiculo::TVeiculo;
using R = TDFeVeiculoNovo;

// The member pointer is captured by both functions, so one line in the schema gives a column its
// reading and its writing side.
TColumn<R> texto(const char* nome, std::string V::*campo) {
    return ColFn<R>(
        nome, [campo](R& r) { return r.GetVeiculo().*campo; },
        [campo](R& r, const Variant& v) { r.GetVeiculo().*campo = VarToStr(v); });
}

// Stored as decimal text.
TColumn<R> inteiro(const char* nome, int32_t V::*campo) {
    // A year of 2024 goes out as the text "2024", and an unset value as "0", not as null.
    return ColFn<R>(
        nome, [campo](R& r) { return std::to_string(r.GetVeiculo().*campo); },
        [campo](R& r, const Variant& v) {
            r.GetVeiculo().*campo = DovTableRecord::Traits<int32_t>::FromVariant(v);
        });
}

}  // namespace

const TRecordSchema<TDFeVeiculoNovo>& TDFeVeiculoNovo::Schema() {
    using namespace NFeVeiculo;
    // EMPRESA has only a writing side: it is taken from the current company at the moment of
    // saving and does not come back on loading. AnyState lets a record that was loaded be inserted
    // as well.
    static const TRecordSchema<R> schema{
        "TEstProdutoMovimentoVeiculos",
        {ColFn<R>("EMPRESA", [](R&) { return CodigoEmpresaAtual(); }), Col("IDNOTA", &R::IdNota),
         Col("IDPEDIDO", &R::IdPedido), Col("IDSEQUENCIA", &R::IdSequencia), Col("IDMOVIMENTO", &R::IdMovimento),
         ColFn<R>(
             "TipoOperacao", [](R& r) { return TipoOperacaoToStr(r.GetVeiculo().tpOp); },
             [](R& r, const Variant& v) {
                 // Text that matches no known code gives an empty optional, so the fallback
                 // applies and loading does not fail. The same holds for CondicaoVeiculo.
                 r.GetVeiculo().tpOp = StrToTipoOperacao(VarToStr(v)).value_or(TTipoOperacao::VendaConcessionaria);
             }),
         texto("Chassi", &V::chassi), texto("CorMontadora", &V::cCor), texto("DescricaoCor", &V::xCor),
         texto("Potencia", &V::pot), texto("CilinDrada", &V::cilin), texto("PesoLiquido", &V::pesoL),
         texto("PesoBruto", &V::pesoB), texto("NumeroSerie", &V::nSerie), texto("TipCombustivel", &V::tpComb),
         texto("NumeroMotor", &V::nMotor), texto("CapMaxTracao", &V::CMT), texto("DistEixos", &V::dist),
         inteiro("AnoModelo", &V::anoMod), inteiro("AnoFabricacao", &V::anoFab), texto("TipoPintura", &V::tpPint),
         inteiro("TipoVeiculo", &V::tpVeic), inteiro("EspecieVeiculo", &V::espVeic),
         texto("RemarcadoVIN", &V::VIN),
         ColFn<R>(
             "CondicaoVeiculo", [](R& r) { return CondicaoVeiculoToStr(r.GetVeiculo().condVeic); },
             [](R& r, const Variant& v) {
                 r.GetVeiculo().condVeic = StrToCondicaoVeiculo(VarToStr(v)).value_or(TCondicaoVeiculo::Acabado);
             }),
         texto("CodMarcaModelo", &V::cMod), texto("CodCorDENATRAN", &V::cCorDENATRAN), inteiro("Lotacao", &V::lota),
         inteiro("TipRestricao", &V::tpRest)},
        {.Form = TWriteForm::Insert, .Validation = TValidation::Ignore, .AnyState = true}};
    return schema;
}

void TDFeVeiculoNovo::Initialize() {
    inherited::Initialize();
    // GetVeiculo dereferences this pointer without a check, so it has to exist before the defaults
    // below and before any load or copy.
    FVeiculo = std::make_unique<NFeVeiculo::TVeiculo>();
    FVeiculo->tpOp = NFeVeiculo::TTipoOperacao::VendaDireta;  // "3"
    FVeiculo->tpComb = "10";
    FVeiculo->espVeic = 4;
    FVeiculo->condVeic = NFeVeiculo::TCondicaoVeiculo::Acabado;  // "1"
}

void TDFeVeiculoNovo::CarregaDoItem(int32_t idNota, int32_t idSequencia) {
    TSQLQuery& q = Query();
    q.SQL().SetText(
        "SELECT * FROM TESTPRODUTOMOVIMENTOVEICULOS WHERE Empresa = :Empresa AND IdNota = :IdNota "
        "AND IdSequencia = :IdSequencia");
    // The company is part of the search because EMPRESA is written with every row; the same note
    // and sequence under another company is not found.
    q.ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q.ParamByName("IdNota").SetAsInteger(idNota);
    q.ParamByName("IdSequencia").SetAsInteger(idSequencia);
    // When no row is found the load is skipped, so the record keeps its current values, the
    // defaults included.
    if (OpenDataSet(q)) {
        LoadFromDataSet(q.DataSet());
    }
    // Released only after the fields are read, as the data set belongs to this query.
    ReleaseQuery();
}

// The vehicle is copied by value into the one the destination already owns, so the two records
// share nothing and later changes to one do not reach the other.
void TDFeVeiculoNovo::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    *static_cast<TDFeVeiculoNovo&>(dest).FVeiculo = *FVeiculo;
}

// Both views are copied into strings, so the result does not depend on the caller's buffers.
TVeiculo Veiculo(std::string_view placa, std::string_view km) { return TVeiculo{std::string(placa), std::string(km)}; }
