#pragma once
// A cash register: a configured till of a company (table TRegRegistradora,
// key Empresa and IdRegistradora). Registers numbered here take ids below
// 100; ids from 100 up are written by other programs.

#include "foundation/DovTableRecord.h"

#include <string>

class TRegistradora : public TTableRecord<TRegistradora> {
    DOV_ACTIVE_RECORD(TRegistradora, TTableRecord<TRegistradora>)
public:
    int IdRegistradora = 0;
    std::string Descricao;
    bool UsuarioExclusivo = false;
    int IdUsuarioPadrao = 0;
    bool Situacao = true;  // active; stored as 1 / 0
    bool PDV = false;
    int AlmoxPadrao = 0;
    int IdListaProdutos = 0;
    bool IntegradoCtaFinanceira = false;
    bool IntegradoCtaPagar = false;
    bool IntegradoCtaReceber = false;
    int Empresa = 0;

    // Writes by state, stamped with the acting user's name; a new register
    // without an id draws one (ProximoId). Validate's outcome does not stop
    // it.
    static const TRecordSchema<TRegistradora>& Schema();

    // Active, not a PDV, "REGISTRADORA", the current company. Reads nothing.
    void Initialize() override;
    // Limpa; with 0 nothing more; otherwise the row of the current company,
    // or ERecordNotFound "Registradora <id> não encontrada !!! ". The state
    // is left as it was.
    void Load(int id) override;
    bool Validate() override;
    // A new register's id drawn here is drawn once more when another writer
    // took it meanwhile; an id the caller gave is kept.
    bool Save() override;
    // "<id>-<Descricao>".
    std::string ToString() const override;

    // IdRegistradora 0, Descricao empty, IdUsuarioPadrao 0, PDV false; the
    // other fields keep their values.
    virtual void Limpa();

    // IdRegistradora := the highest id below 100 of the register's company
    // plus one.
    void ProximoId();

protected:
    void AssignNewKey() override;
};
