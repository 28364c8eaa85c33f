/*
 * Maps a product's promotion to its table row and converts the rule between enum and text. A new
 * record takes the current company in Initialize, and CarregaDoProduto searches by it. Save runs
 * the inherited save and then tells the event bus, while EmVigencia judges the period by the
 * server's clock.
 */
#include "domain/masterdata/UPromocaoProduto.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

#include <array>

namespace {

// Indexed by TTipoRegra, so the order must follow the enum: trLevePague is 7 and TextosRegra[7] is
// "LEVE_PAGUE".
constexpr std::array<std::string_view, 9> TextosRegra{
    "NENHUMA",           "MINIMA",     "MAXIMA",     "DESCONTO_FIXO", "DESCONTO_VARIAVEL",
    "DESCONTO_ADICIONAL", "PRECO_FIXO", "LEVE_PAGUE", "GANHA"};

int32_t idUsuarioAtual() { return UsuarioAtual != nullptr ? UsuarioAtual->IdUsuario : 0; }

}  // namespace

std::string TipoRegraToStr(TTipoRegra regra) {
    return std::string(size_t(regra) < TextosRegra.size() ? TextosRegra[regra] : TextosRegra[0]);
}

TTipoRegra StrToTipoRegra(std::string_view texto) {
    for (size_t i = 0; i < TextosRegra.size(); ++i) {
        if (SysUtils::SameText(texto, TextosRegra[i])) {
            return TTipoRegra(i);
        }
    }
    return trNenhuma;
}

// The three Key columns are the ones named in Matching, so the two must change together. TipoRegra
// passes through a pair of converters to be stored as text, and IdUsuario has no field: the lambda
// supplies the current user, or 0 without one.
const TRecordSchema<TPromocaoProduto>& TPromocaoProduto::Schema() {
    // Columns in the order the statement writes them.
    static const TRecordSchema<TPromocaoProduto> schema{
        "TEstProdutoPromocao",
        {
            Col("Empresa", &TPromocaoProduto::Empresa, Key),
            Col("IdProduto", &TPromocaoProduto::IdProduto, Key),
            Col("Origem", &TPromocaoProduto::Origem, Key),
            Col("DataAlteracao", &TPromocaoProduto::DataAlteracao, WriteOnly),
            Col("Inicio", &TPromocaoProduto::Inicio),
            Col("Termino", &TPromocaoProduto::Termino),
            Col("Qtde", &TPromocaoProduto::Qtde),
            Col("PrecoVista", &TPromocaoProduto::PrecoVista),
            Col("PrecoPrazo", &TPromocaoProduto::PrecoPrazo),
            Col("TipoRegra", &TPromocaoProduto::TipoRegra, TipoRegraToStr,
                [](const std::string& texto) { return StrToTipoRegra(texto); }),
            Col("Desconto", &TPromocaoProduto::Desconto),
            Col("Paga", &TPromocaoProduto::Paga),
            Col("Limite", &TPromocaoProduto::Limite),
            Col("IdItemBeneficio", &TPromocaoProduto::IdItemBeneficio),
            Col("QtdeItemBeneficio", &TPromocaoProduto::QtdeItemBeneficio),
            Col("ClubeDesconto", &TPromocaoProduto::ClubeDesconto),
            ColFn<TPromocaoProduto>("IdUsuario", [](TPromocaoProduto&) { return idUsuarioAtual(); }),
        },
        TWriteOptions{.Form = TWriteForm::UpdateOrInsert, .Matching = "Empresa, IdProduto, Origem", .AnyState = true}};
    return schema;
}

void TPromocaoProduto::Initialize() {
    inherited::Initialize();
    TipoRegra = trNenhuma;
    DataAlteracao = SysUtils::Now();
    Empresa = CodigoEmpresaAtual();
}

void TPromocaoProduto::CarregaDoProduto(int32_t idProduto) {
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText("SELECT * FROM TEstProdutoPromocao WHERE Empresa=:Empresa AND IdProduto=:IdProduto");
    q.ParamByName("Empresa").SetAsInteger(Empresa);
    q.ParamByName("IdProduto").SetAsInteger(idProduto);
    // Thrown before any field is loaded, so a search that finds nothing leaves the record's fields
    // as they were.
    if (!OpenDataSet(q)) {
        throw ERecordNotFound(SysUtils::Format("Promoção para o produto %d não encontrada!", {idProduto}));
    }
    LoadFromDataSet(q.DataSet());
    IdProduto = idProduto;
}

std::unique_ptr<TPromocaoProduto> TPromocaoProduto::Localiza(int32_t idProduto) {
    auto promocao = Create();
    try {
        promocao->CarregaDoProduto(idProduto);
    } catch (const ERecordNotFound&) {
        return nullptr;
    }
    return promocao;
}

bool TPromocaoProduto::EmVigencia() const {
    if (Inicio.Value() == 0 && Termino.Value() == 0) {
        return false;
    }
    double agora = ServerNow().Value();
    // A Termino without a time means midnight: with 45010.0, a clock at 45010.5 (noon that day) is
    // already outside the period.
    return Inicio.Value() <= agora && agora <= Termino.Value();
}

bool TPromocaoProduto::Validate() {
    TErrorList& erros = ErrorList();
    // Errors of an earlier call are dropped first; both tests then run, so one call can report
    // both messages. Two empty dates pass, since 0 is not greater than 0.
    erros.Clear();
    if (Inicio.Value() > Termino.Value()) {
        erros.AddWithCode(1, "A período invalido!");
    }
    if (PrecoVista == 0 || PrecoPrazo == 0) {
        erros.Add("Valor da promoção inválido!");
    }
    return erros.Count() == 0;
}

bool TPromocaoProduto::Save() {
    bool valido = inherited::Save();
    // Reached whether the inherited save returned true or false, but not when it throws. The event
    // carries a bare pointer to this record, valid only while the record lives.
    auto evento = std::make_unique<TEventoPromocaoAtualizada>();
    evento->Promocao = this;
    EventBus().Publish(std::move(evento));
    return valido;
}
