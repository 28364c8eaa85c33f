#pragma once
// A cash period: one opening of a cash register, from its opening to its
// closing (table TRegPeriodo, key Empresa and IdPeriodo). Abre is the only
// writer; closing a period is not done here.

#include "foundation/DovTableRecord.h"
#include "foundation/DovEventBus.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TRegistradora;
class TPeriodoFinanceiro;

// One end of a period.
struct TInfoPeriodo {
    TDateTime Data;
    int IdUsuario = 0;
    std::string NomeUsuario;
};

// A period id without a row.
class EPeriodoNaoEncontrado : public DovException {
public:
    using DovException::DovException;
};

// A closed period, for the subscribers of the event bus (nothing here
// publishes it).
class TEventoFechamentoPeriodo : public TEvent {
    DOV_CLASS(TEventoFechamentoPeriodo, TEvent)
public:
    TPeriodoFinanceiro* Periodo = nullptr;
};

class TPeriodoFinanceiro : public TTableRecord<TPeriodoFinanceiro> {
    DOV_ACTIVE_RECORD(TPeriodoFinanceiro, TTableRecord<TPeriodoFinanceiro>)
public:
    ~TPeriodoFinanceiro() override;

    int Empresa = 0;
    int IdPeriodo = 0;
    std::string IdPeriodoPDV;
    int IdRegistradora = 0;
    uint8_t Status = 0;  // 0 not opened, 1 open, 2 closed
    TInfoPeriodo Abertura;
    TInfoPeriodo Fechamento;
    int IdUsuarioPeriodo = 0;
    int IdAtendente = 0;
    Currency DinheiroInicial;
    Currency DinheiroApurado;
    Currency DinheiroExistente;
    Currency DinheiroProximoDia;
    Currency ChequeApurado;
    Currency ChequeInformado;
    // Set by the owner; stored and copied, never called here.
    std::function<void(TPeriodoFinanceiro&)> AoAlterar;

    // The row Abre inserts; the closing and the cash amounts are only read.
    static const TRecordSchema<TPeriodoFinanceiro>& Schema();

    // The current company, not opened, opening now. Reads nothing.
    void Initialize() override;
    // Abre is the only writer: Save answers the validation, as the base
    // record does, and writes nothing.
    bool Save() override { return Validate(); }
    // The mapped fields, both ends of the period, AoAlterar and the register.
    void AssignTo(TActiveRecord& dest) const override;
    // With 0 only IdPeriodo and IdPeriodoPDV are cleared; otherwise the row
    // with its opening user's name, or EPeriodoNaoEncontrado "Período <id>
    // não encontrado!".
    void Load(int id) override;
    // The row's columns, then the opening user's name (AberturaNomeUsuario)
    // when the row has it.
    void LoadFromDataSet(TMemDataSet& dataSet) override;

    // Load of its own IdPeriodo.
    void Recarrega();
    // Loads the register's period opened today (any status); false when
    // there is none, the fields then kept.
    bool LocalizaDoDia(int idRegistradora);
    // Loads the register's period opened on the day of data that is still
    // open (the lowest id when there are several); false when there is
    // none, the fields then kept.
    bool LocalizaAberto(int idRegistradora, TDateTime data);
    // Opens the period (idUsuario 0: the acting user; data 0: now) and
    // writes its row; false with the reasons in ErrorList when refused.
    bool Abre(int idUsuario, TDateTime data);
    bool ValidaAbertura();
    // Stores the id; a register already fetched is loaded with it.
    void SetIdRegistradora(int id);
    // The owned register, made on first use and loaded whenever its id
    // differs from the period's.
    TRegistradora& GetRegistradora();

protected:
    void AssignNewKey() override;

private:
    std::unique_ptr<TRegistradora> FRegistradora;
};
