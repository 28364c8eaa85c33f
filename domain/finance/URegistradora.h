#pragma once
// A cash register: a configured till of a company (table TRegRegistradora,
// key Empresa and IdRegistradora). Registers numbered here take ids below
// 100; ids from 100 up are written by other programs.

#include "foundation/DovActiveRecord.h"

#include <string>

class TRegistradora : public TActiveRecord {
    DOV_ACTIVE_RECORD(TRegistradora, TActiveRecord)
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

    static std::string GetTableName() { return "TRegRegistradora"; }

    // Active, not a PDV, "REGISTRADORA", the current company. Reads nothing.
    void Initialize() override;
    void AssignTo(TActiveRecord& dest) const override;
    // Writes by state (see the .cpp); Validate's outcome does not stop it.
    bool Save() override;
    // Limpa; with 0 nothing more; otherwise the row of the current company,
    // or ERecordNotFound "Registradora <id> não encontrada !!! ". The state
    // is left as it was.
    void Load(int id) override;
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    bool Validate() override;
    // "<id>-<Descricao>".
    std::string ToString() const override;
    TPrimaryKey GetPrimaryKey() const override;

    // IdRegistradora 0, Descricao empty, IdUsuarioPadrao 0, PDV false; the
    // other fields keep their values.
    virtual void Limpa();

    // IdRegistradora := the highest id below 100 of the register's company
    // plus one.
    void ProximoId();
};

namespace URegistradora {
// The code of the current company (0 when there is none).
int EmpresaAtualCodigo();
}  // namespace URegistradora
