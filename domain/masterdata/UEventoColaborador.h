#pragma once
// A collaborator's pay is described by payroll events: earnings and
// deductions defined once in the catalogue TDRHEventoFolha and attached to
// collaborators, each with a value of its own, in TDRHEventoColaborador. A
// collaborator is a supplier row flagged as such; its IdFornecedor is the
// IdColaborador of its events.

#include "foundation/DovTableRecord.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// 0 earning ("Provento"), 1 deduction ("Desconto").
enum class TTipoEventoFolha : uint8_t {
    Provento = 0,
    Desconto = 1,
};

// One catalogue event; inside a collaborator's list, one attached event with
// its effective value.
class TEventoColaborador : public TTableRecord<TEventoColaborador> {
    DOV_ACTIVE_RECORD(TEventoColaborador, TTableRecord<TEventoColaborador>)
public:
    int32_t IdEvento = 0;
    std::string Descricao;
    TTipoEventoFolha Tipo = TTipoEventoFolha::Provento;
    bool Percentual = false;  // the value is a percentage
    double Valor = 0;
    bool ValorFixo = false;  // the catalogue value applies to every collaborator

    // The row carries the acting user's id on every save. The copy leaves
    // ValorFixo out.
    static const TRecordSchema<TEventoColaborador>& Schema();

    // The record becomes editing; then the catalogue row of that id, when
    // there is one (without one nothing else changes and nothing is raised).
    void Load(int idEvento) override;
    // Inserting: a new id, the highest stored plus one but never below 101
    // (ids 1 to 100 are not given out here), then INSERT. Any other state:
    // UPDATE by IdEvento. The validation's answer is not used.
    bool Save() override;
};

// The events of one collaborator, loaded and saved as a whole.
class TEventosColaborador : public TActiveRecord {
    DOV_ACTIVE_RECORD(TEventosColaborador, TActiveRecord)
public:
    int32_t IdColaborador = 0;

    int Count() const { return int(FEventos.size()); }
    TEventoColaborador& Items(int index) { return *FEventos.at(size_t(index)); }
    // Appends an event the list then owns.
    void Add(std::unique_ptr<TEventoColaborador> evento) { FEventos.push_back(std::move(evento)); }
    void Clear() { FEventos.clear(); }

    // Empties the list and reads the collaborator's events with their
    // effective value: the catalogue's when the event is ValorFixo, the
    // collaborator's own otherwise.
    void Carrega(int32_t idColaborador);
    // In every state, without validation: the collaborator's rows are
    // deleted, then one row per event of the list, in order, with the
    // event's effective value as loaded.
    bool Save() override;

private:
    std::vector<std::unique_ptr<TEventoColaborador>> FEventos;
};
