/*
 * Reads and writes the origin of a receivable document, whose module flags stay outside the column
 * schema and whose cost split is made on demand. Carrega fetches the flags and AdicionaCampos adds
 * them to the statement being written, both behind the same module test. Load sets the id first,
 * because Carrega binds it. Save writes the row and then the split, so that the shares go under
 * the final id.
 */
#include "domain/finance/UOrigemDocumento.h"

#include "domain/masterdata/UModuloSistema.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

namespace {

// The flags of an origin are the receivables cost-centre module's.
bool moduloCentroCusto() { return ModuloAtivo(TModulo::CentroCusto); }

// An exact "S" is true; "N", "s" or an empty text is false.
bool simNao(TMemDataSet& dataSet, std::string_view nome) { return dataSet.FieldByName(nome).AsString() == "S"; }

}  // namespace

const TRecordSchema<TOrigemDocumento>& TOrigemDocumento::Schema() {
    using T = TOrigemDocumento;
    static const TRecordSchema<T> schema{"TRecDocumentoOrigem",
                                         {Col("IdOrigem", &T::IdOrigem, Key), Col("Descricao", &T::Descricao)}};
    return schema;
}

TOrigemDocumento::~TOrigemDocumento() = default;

// Const so that it can serve const callers; the pointer is mutable for that reason, and the cast
// is needed because the split takes a non-const owner.
TCustosPreDefinidos& TOrigemDocumento::Custos() const {
    if (!FCustosPreDefinidos) {
        FCustosPreDefinidos =
            TCustosPreDefinidos::Create(const_cast<TOrigemDocumento*>(this), "IdOrigemDocumento");
    }
    return *FCustosPreDefinidos;
}

TCustosPreDefinidos& TOrigemDocumento::CustosPreDefinidos() {
    TCustosPreDefinidos& custos = Custos();
    custos.Load(IdOrigem);  // nothing when read for this id already
    return custos;
}

void TOrigemDocumento::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    auto* outra = dynamic_cast<TOrigemDocumento*>(&dest);
    if (outra == nullptr) {
        return;
    }
    // The flags are not in the schema, so they are copied by hand.
    outra->PermiteAlterarConta = PermiteAlterarConta;
    outra->PermiteAlterarCusto = PermiteAlterarCusto;
    outra->PContaPredefinido = PContaPredefinido;
    // The source is read first if need be, so that the copy has its shares; the destination's
    // split is taken unread, since its content is about to be replaced.
    outra->Custos().Assign(const_cast<TOrigemDocumento*>(this)->CustosPreDefinidos());
}

void TOrigemDocumento::Limpa() { IdOrigem = 0; }

void TOrigemDocumento::Load(int idOrigem) {
    TActiveRecord::Load(idOrigem);
    Limpa();
    if (idOrigem != 0) {
        IdOrigem = idOrigem;
        Carrega();
    }
}

void TOrigemDocumento::Carrega() {
    TSQLQuery& query = Query();
    query.SQL().SetText("SELECT * FROM TRecDocumentoOrigem WHERE IdOrigem = :IdOrigem");
    query.ParamByName("IdOrigem").SetAsInteger(IdOrigem);
    if (!OpenDataSet(query)) {
        ReleaseQuery();
        throw ERecordNotFound(SysUtils::Format("Origem do documento não encontrada. (IdOrigem: %d)", {IdOrigem}));
    }
    TMemDataSet& row = query.DataSet();
    Descricao = row.FieldByName("Descricao").AsString();
    // Without the module the flags keep the values they had.
    if (moduloCentroCusto()) {
        PermiteAlterarConta = simNao(row, "PERMITEALTERARCONTA");
        PermiteAlterarCusto = simNao(row, "PERMITEALTERARCUSTO");
        PContaPredefinido = simNao(row, "PCONTAPREDEFINIDO");
    }
    MarkLoaded();
    // Released last because row refers to the query's own data set.
    ReleaseQuery();
}

void TOrigemDocumento::AdicionaCampos(TQueryBuilder& builder) {
    if (moduloCentroCusto()) {
        builder.AddField("PermiteAlterarConta", PermiteAlterarConta);
        builder.AddField("PermiteAlterarCusto", PermiteAlterarCusto);
        builder.AddField("PContaPredefinido", PContaPredefinido);
    }
}

bool TOrigemDocumento::Save() {
    TQueryBuilder& builder = Builder();
    auto campos = [this](TQueryBuilder& b) { AdicionaCampos(b); };
    if (State != rsInserting) {
        DovTableRecord::Write(builder, Schema(), qkUpdate, this, campos);
        GravaCustos();
        return true;
    }
    // Clears the id alone, so the description and flags entered for the new origin survive until
    // the INSERT.
    Limpa();
    DovKeys::ComNovaChave([&] {
        // Drawn inside the lambda so that a repeated attempt gets a fresh id. The 0 stands where a
        // company code would go, as this table is numbered as a whole.
        IdOrigem = NextId("TRecDocumentoOrigem", "IdOrigem", 0);
        DovTableRecord::Write(builder, Schema(), qkInsert, this, campos);
    });
    GravaCustos();
    return true;
}

void TOrigemDocumento::GravaCustos() {
    // Under the origin's id as it now stands: the shares in memory are the
    // ones to keep, not read again.
    if (FCustosPreDefinidos) {
        FCustosPreDefinidos->Save();
    }
}
