/*
 * Keeps payroll events and the list of them attached to one collaborator. Carrega replaces the
 * list with the joined rows of TDRHEventoColaborador and the catalogue, and Save writes it back
 * whole, so the list has to be complete before it is saved. A catalogue event is stored separately
 * through TEventoColaborador::Save, which writes only to TDRHEventoFolha.
 */
#include "domain/masterdata/UEventoColaborador.h"

#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UUsuario.h"
#include "platform/Currency.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

#include <algorithm>

namespace {

// The lowest id this code gives a new catalogue event.
constexpr int PrimeiroIdEvento = 101;

int32_t idUsuarioAtual() { return UsuarioAtual != nullptr ? UsuarioAtual->IdUsuario : 0; }

// With a catalogue value of 100 and an own value of 80, an event gives 100 when ValorFixo is 'S'
// and 80 otherwise. An attached event missing from the catalogue is still listed, with its own
// value.
constexpr const char* SqlEventosDoColaborador =
    "SELECT c.IdColaborador, c.IdEvento, e.Descricao, e.Percentual, e.ValorFixo, e.Tipo, "
    "CASE WHEN e.ValorFixo = 'S' THEN e.Valor ELSE c.Valor END AS Valor "
    "FROM TDRHEventoColaborador c LEFT JOIN TDRHEventoFolha e ON e.IdEvento = c.IdEvento "
    "WHERE c.IdColaborador = :IdColaborador";

}  // namespace

const TRecordSchema<TEventoColaborador>& TEventoColaborador::Schema() {
    using E = TEventoColaborador;
    static const TRecordSchema<E> schema{
        "TDRHEventoFolha",
        {Col("IdEvento", &E::IdEvento, Key), Col("Descricao", &E::Descricao), Col("Tipo", &E::Tipo),
         Col("Percentual", &E::Percentual),
         // Read as money: four decimals.
         Col("Valor", &E::Valor, Same, [](double v) { return Currency(v).ToDouble(); }),
         Col("ValorFixo", &E::ValorFixo, NotCopied),
         ColFn<E>("IdUsuario", [](E&) { return idUsuarioAtual(); })},
        {.Validation = TValidation::Ignore}};
    return schema;
}

void TEventoColaborador::Load(int idEvento) {
    TActiveRecord::Load(idEvento);
    LoadByKey({Variant(idEvento)});
    ReleaseQuery();
}

bool TEventoColaborador::Save() {
    bool valid = TActiveRecord::Save();
    if (State != rsInserting) {
        DovTableRecord::Write(Builder(), Schema(), qkUpdate, this);
        return valid;
    }
    DovKeys::ComNovaChave([this] {
        // The id is drawn inside the callback, so each run of it pairs a fresh id with its INSERT.
        // A highest id of 57 gives 101, one of 140 gives 141.
        IdEvento = std::max(NextId(GetTableName(), "IdEvento", 0), PrimeiroIdEvento);
        DovTableRecord::Write(Builder(), Schema(), qkInsert, this);
    });
    return valid;
}

void TEventosColaborador::Carrega(int32_t idColaborador) {
    FEventos.clear();
    IdColaborador = idColaborador;
    TSQLQuery& q = Query();
    q.SQL().SetText(SqlEventosDoColaborador);
    q.ParamByName("IdColaborador").SetAsInteger(idColaborador);
    if (OpenDataSet(q)) {
        TMemDataSet& rows = q.DataSet();
        for (rows.First(); !rows.Eof(); rows.Next()) {
            auto evento = TEventoColaborador::Create();
            evento->LoadFromDataSet(rows);
            FEventos.push_back(std::move(evento));
        }
    }
    ReleaseQuery();
}

bool TEventosColaborador::Save() {
    TQueryBuilder& builder = Builder();
    // Deleting first makes removed events disappear; saving an empty list therefore detaches all
    // events of the collaborator.
    builder.DeleteFmt("TDRHEventoColaborador", "IdColaborador = %d", {Variant(IdColaborador)});
    for (const auto& evento : FEventos) {
        builder.Start(qkInsert, "TDRHEventoColaborador");
        builder.AddField("IdColaborador", IdColaborador);
        builder.AddField("IdEvento", evento->IdEvento);
        builder.AddField("Valor", evento->Valor);
        builder.Execute();
    }
    return true;
}
