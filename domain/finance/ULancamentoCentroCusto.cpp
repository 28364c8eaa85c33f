/*
 * Spreads an amount over cost centres or assets as rows of TCCUMovimento, tied to their source by
 * one link column chosen by kind. The list keeps what its shares have in common, and each share
 * points back to it so that AdicionaCampos can put those values into the share's own row. Saving
 * only inserts, so replacing the shares of a source takes ExcluiLancamentosCentroCusto before
 * Save. Carrega goes the other way and rebuilds list and shares from the rows, provided
 * TipoLancamento was set beforehand.
 */
#include "domain/finance/ULancamentoCentroCusto.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <array>

namespace {

// The column of each link kind, by kind.
constexpr std::array<std::string_view, 7> ColunasVinculo{
    "", "IdPagDocumento", "IdRecDocumento", "IdRegistro", "IdCtaLancamento", "IdCustoCredito", "IdColLancamento"};

// The link's column, or DovInvalidArgument for a kind without one (the
// statement would name no column).
std::string colunaObrigatoria(const RVinculoCentroCusto& vinculo) {
    std::string coluna = ColunaVinculoCentroCusto(vinculo.TipoVinculo);
    if (coluna.empty()) {
        throw DovInvalidArgument(
            SysUtils::Format("Tipo de vínculo de centro de custo inválido: %d", {int(vinculo.TipoVinculo)}));
    }
    return coluna;
}

// Longest note, in characters, that AdicionaCampos writes to OBSERVACAO; the rest is cut off.
constexpr size_t TamanhoObservacao = 255;

}  // namespace

RVinculoCentroCusto VinculoCentroCusto(uint8_t tipoVinculo, int id) { return RVinculoCentroCusto{tipoVinculo, id}; }

std::string ColunaVinculoCentroCusto(uint8_t tipoVinculo) {
    // The kind is reduced modulo 128 before the lookup: 129 gives the column of kind 1,
    // IdPagDocumento. Kind 0 and remainders from 7 up give an empty name.
    size_t tipo = tipoVinculo % 128;
    return tipo < ColunasVinculo.size() ? std::string(ColunasVinculo[tipo]) : std::string();
}

// The text is built before the deletion is called, so a kind without a column raises and no row is
// touched. The company condition limits the deletion to the current company.
void ExcluiLancamentosCentroCusto(uint8_t tipoLancamento, const RVinculoCentroCusto& vinculo) {
    // The column is one of the table above; the values are numbers.
    DeleteWhereFmt("TCCUMovimento", "Empresa=%d AND TipoLancamento = %d AND " + colunaObrigatoria(vinculo) + "=%d",
                   {CodigoEmpresaAtual(), int(tipoLancamento), vinculo.Id});
}

// The inverse of TextoDeTipo: "P" is 1, "L" is 2 and other text, "R" included, reads as 0.
uint8_t TipoDeTexto(std::string_view texto) {
    if (texto == "L") {
        return 2;
    }
    if (texto == "P") {
        return 1;
    }
    return 0;
}

// Numbers other than 1 and 2 are written as "R", the letter that Carrega filters by.
std::string TextoDeTipo(uint8_t tipo) {
    switch (tipo) {
        case 1:
            return "P";
        case 2:
            return "L";
        default:
            return "R";
    }
}

// ---------------------------------------------------------------------------
// TLancamentoCentroCusto

const TRecordSchema<TLancamentoCentroCusto>& TLancamentoCentroCusto::Schema() {
    using T = TLancamentoCentroCusto;
    // Company and user are taken from the session when the row is written, not from members of the
    // share. TIPO is a number in memory and a letter in the table, converted by the two functions
    // above.
    static const TRecordSchema<T> schema{
        "TCCUMOVIMENTO",
        {
            ColFn<T>("EMPRESA", [](T&) { return CodigoEmpresaAtual(); }, uint32_t(Key)),
            Col("IDMOVIMENTO", &T::IdMovimento, Key),
            ColFn<T>("IDUSUARIO", [](T&) { return UCentroCusto::IdUsuarioAtual(); }),
            Col("TIPO", &T::Tipo, TextoDeTipo, [](const std::string& texto) { return TipoDeTexto(texto); }),
            Col("TIPOLANCAMENTO", &T::TipoLancamento),
            Col("IDCENTROCUSTO", &T::IdCentroCusto),
            Col("IDPATRIMONIO", &T::IdPatrimonio),
            Col("DATA", &T::Data),
            Col("VALOR", &T::Valor),
            Col("Indice", &T::Indice, ReadOnly),
        },
        // A share is always inserted: a source's shares are replaced by
        // deleting them first.
        {.Form = TWriteForm::Insert, .AnyState = true}};
    return schema;
}

std::unique_ptr<TLancamentoCentroCusto> TLancamentoCentroCusto::CreateCentroCusto(
    std::unique_ptr<TCentroCusto> centroCusto, double valor, double valorAdicional) {
    if (!centroCusto) {
        throw DovException("Centro de Custo não definido!");
    }
    auto lancamento = Create();
    lancamento->TipoLancamento = ULancamentoCentroCusto::LancamentoCentroCusto;
    // The id is copied before the object is moved into the share; after the move centroCusto is
    // null.
    lancamento->IdCentroCusto = centroCusto->IdCentroCusto;
    lancamento->FCentroCusto = std::move(centroCusto);
    lancamento->Valor = valor;
    lancamento->ValorAdicional = valorAdicional;
    return lancamento;
}

std::unique_ptr<TLancamentoCentroCusto> TLancamentoCentroCusto::CreatePatrimonio(
    std::unique_ptr<TPatrimonio> patrimonio, double valor, double valorAdicional) {
    if (!patrimonio) {
        throw DovException("Patrimônio não definido!");
    }
    auto lancamento = Create();
    lancamento->TipoLancamento = ULancamentoCentroCusto::LancamentoPatrimonio;
    // As with the cost centre, the id has to be read before ownership passes to the share.
    lancamento->IdPatrimonio = patrimonio->IdPatrimonio;
    lancamento->FPatrimonio = std::move(patrimonio);
    lancamento->Valor = valor;
    lancamento->ValorAdicional = valorAdicional;
    return lancamento;
}

std::unique_ptr<TLancamentoCentroCusto> TLancamentoCentroCusto::CreateCopia(const TLancamentoCentroCusto& outro) {
    auto copia = Create();
    copia->Assign(outro);
    return copia;
}

void TLancamentoCentroCusto::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    auto* outro = dynamic_cast<TLancamentoCentroCusto*>(&dest);
    // A target of another type receives only what the base class copies.
    if (outro == nullptr) {
        return;
    }
    outro->ValorAdicional = ValorAdicional;
    // The share owns its centre and asset, so the target gets copies of its own. Clearing both
    // first keeps a target that held an asset from retaining it when the source has only a centre.
    // Lista is left alone: the copy belongs to a list only once Adiciona takes it.
    outro->FCentroCusto.reset();
    outro->FPatrimonio.reset();
    if (FCentroCusto) {
        outro->FCentroCusto = TCentroCusto::Create();
        outro->FCentroCusto->Assign(*FCentroCusto);
    }
    if (FPatrimonio) {
        outro->FPatrimonio = TPatrimonio::Create();
        outro->FPatrimonio->Assign(*FPatrimonio);
    }
}

void TLancamentoCentroCusto::AssignNewKey() {
    IdMovimento = NextId("TCCUMOVIMENTO", "IDMOVIMENTO", CodigoEmpresaAtual());
}

void TLancamentoCentroCusto::AdicionaCampos(TQueryBuilder& builder) {
    // A share saved outside a list has no source or common values, and its row gets just the
    // schema's columns.
    if (Lista == nullptr) {
        return;
    }
    builder.AddField("VALORBASE", Lista->ValorBase);
    builder.AddField("CLIENTEFORNECEDOR", Lista->ClienteFornecedor);
    builder.AddField("OBSERVACAO", SysUtils::Copy(Lista->Observacao, 1, long(TamanhoObservacao)));
    std::string coluna = ColunaVinculoCentroCusto(Lista->Vinculo.TipoVinculo);
    // A financial record's link is its IdRegistro: the column is written
    // once, with the link's id.
    if (!SysUtils::SameText(coluna, "IdRegistro")) {
        builder.AddField("IDREGISTRO", Lista->IdRegistro);
    }
    builder.AddField("IDPERIODO", Lista->IdPeriodo);
    builder.AddField("ORIGEM", int(Lista->Vinculo.TipoVinculo));
    // Kind 1 with id 50 writes ORIGEM 1 and IdPagDocumento 50. Kind 0 writes ORIGEM 0 and no link
    // column, as the empty name could not be a field.
    if (!coluna.empty()) {
        builder.AddField(coluna, Lista->Vinculo.Id);
    }
}

bool TLancamentoCentroCusto::Save() {
    // The lambda returns nothing, so the outcome of the inherited save is carried out through this
    // variable.
    bool valido = true;
    DovKeys::ComNovaChave([&] { valido = inherited::Save(); });
    return valido;
}

// ---------------------------------------------------------------------------
// TLancamentosCentroCusto

std::unique_ptr<TLancamentosCentroCusto> TLancamentosCentroCusto::Create(uint8_t tipoLancamento) {
    auto lista = Create();
    lista->TipoLancamento = tipoLancamento;
    return lista;
}

void TLancamentosCentroCusto::AssignTo(TActiveRecord& dest) const {
    auto* outra = dynamic_cast<TLancamentosCentroCusto*>(&dest);
    if (outra == nullptr) {
        inherited::AssignTo(dest);
        return;
    }
    outra->TipoLancamento = TipoLancamento;
    outra->Vinculo = Vinculo;
    outra->Data = Data;
    outra->ValorBase = ValorBase;
    outra->IdCustoCredito = IdCustoCredito;
    outra->IdRegistro = IdRegistro;
    outra->IdPeriodo = IdPeriodo;
    outra->ClienteFornecedor = ClienteFornecedor;
    outra->Observacao = Observacao;
    // The target's old shares are dropped and each new one is a copy passed through Adiciona,
    // which makes its Lista point to the target list instead of this one.
    outra->FLancamentos.clear();
    for (const auto& lancamento : FLancamentos) {
        outra->Adiciona(TLancamentoCentroCusto::CreateCopia(*lancamento));
    }
}

int TLancamentosCentroCusto::Adiciona(std::unique_ptr<TLancamentoCentroCusto> lancamento) {
    // A plain pointer back to the list: a share must not be saved after its list is gone. The
    // result is the share's index, 0 for the first.
    lancamento->Lista = this;
    FLancamentos.push_back(std::move(lancamento));
    return int(FLancamentos.size()) - 1;
}

bool TLancamentosCentroCusto::Save() {
    for (const auto& lancamento : FLancamentos) {
        // Date, kind and posting type come from the list and overwrite whatever the share held.
        // Tipo 0 is stored as "R", without which Carrega would not find the row again.
        lancamento->Data = Data;
        lancamento->Tipo = 0;
        lancamento->TipoLancamento = TipoLancamento;
        lancamento->Save();
    }
    return true;
}

void TLancamentosCentroCusto::Carrega(const RVinculoCentroCusto& vinculo) {
    // The old shares go before the link is checked, so a kind without a column raises with the
    // list already empty.
    FLancamentos.clear();
    std::string coluna = colunaObrigatoria(vinculo);
    TSQLQuery& q = Query();
    // The statement is reused by this object, so it is closed before its text changes. The column
    // name is joined into the text because a parameter can only stand for a value.
    q.Close();
    q.SQL().SetText(
        "SELECT * FROM TCCUMovimento WHERE Empresa = :Empresa AND Tipo = 'R' AND TipoLancamento = :TipoLancamento "
        "AND " +
        coluna + " = :Id");
    q.ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q.ParamByName("TipoLancamento").SetAsInteger(TipoLancamento);
    q.ParamByName("Id").SetAsInteger(vinculo.Id);
    // When nothing is opened the list stays empty, and its common fields, Vinculo included, keep
    // their previous values.
    if (OpenDataSet(q)) {
        LoadFromDataSet(q.DataSet());
    }
    ReleaseQuery();
}

void TLancamentosCentroCusto::LoadFromDataSet(TMemDataSet& dataSet) {
    // Reads a NULL number as 0, the value these ids have when unset.
    auto inteiro = [&](std::string_view coluna) {
        TField& campo = dataSet.FieldByName(coluna);
        return campo.IsNull() ? 0 : int(campo.AsInteger());
    };
    // The common values are repeated in each share's row, so they are read once, from the row the
    // data set stands on; it must be at the first row when this is called.
    IdCustoCredito = inteiro("IdCustoCredito");
    IdRegistro = inteiro("IdRegistro");
    IdPeriodo = inteiro("IdPeriodo");
    ClienteFornecedor = dataSet.FieldByName("ClienteFornecedor").AsString();
    Observacao = dataSet.FieldByName("Observacao").AsString();
    int origem = inteiro("Origem");
    // Kinds 1 to 6 are the ones with a column. Origem 2 takes the id from IdRecDocumento; with 0
    // or 7 the current Vinculo stays.
    if (origem > 0 && origem < 7) {
        Vinculo = VinculoCentroCusto(uint8_t(origem), inteiro(ColunaVinculoCentroCusto(uint8_t(origem))));
    }
    for (; !dataSet.Eof(); dataSet.Next()) {
        std::unique_ptr<TLancamentoCentroCusto> lancamento;
        // The list's TipoLancamento, not the row, decides whether the asset or the cost centre is
        // looked up.
        if (TipoLancamento == ULancamentoCentroCusto::LancamentoPatrimonio) {
            if (auto patrimonio = TPatrimonio::Localiza(inteiro("IdPatrimonio"))) {
                // The zeros are provisional: the row's amount arrives with LoadFromDataSet below.
                // ValorAdicional has no column in the schema.
                lancamento = TLancamentoCentroCusto::CreatePatrimonio(std::move(patrimonio), 0, 0);
            }
        } else if (auto centro = TCentroCusto::Localiza(inteiro("IdCentroCusto"))) {
            lancamento = TLancamentoCentroCusto::CreateCentroCusto(std::move(centro), 0, 0);
        }
        // A row whose centre or asset is not found is left out of the list. The loop header still
        // advances the data set, so skipping cannot repeat the row.
        if (!lancamento) {
            continue;
        }
        lancamento->LoadFromDataSet(dataSet);
        Adiciona(std::move(lancamento));
    }
}
