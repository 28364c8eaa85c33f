#pragma once
// A remittance occurrence: a boleto event the bank must learn of through the
// next remittance file (table TCobRemessaOcorrencia, key Empresa and
// IdOcorrencia). The database stamps its date and time.

#include "foundation/DovTableRecord.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>

class TOcorrenciaRemessa : public TTableRecord<TOcorrenciaRemessa> {
    DOV_ACTIVE_RECORD(TOcorrenciaRemessa, TTableRecord<TOcorrenciaRemessa>)
public:
    // The kinds of occurrence.
    static constexpr int16_t Registrar = 0;  // the boleto is to be registered
    static constexpr int16_t Cancelar = 1;   // its cancellation is to be sent

    int32_t IdOcorrencia = 0;
    int32_t IdBoleto = 0;
    int32_t IdRemessa = 0;  // the remittance file that carried it; 0 (NULL) until then
    int16_t Tipo = Registrar;
    uint8_t Situacao = 0;
    TDateTime DataHora;  // now at creation; read from Data and Hora, never written

    // Any state but inserting: UPDATE by the current company and the id;
    // inserting: the company's highest id plus one and INSERT.
    static const TRecordSchema<TOcorrenciaRemessa>& Schema();

    // An occurrence of kind tipo for the boleto.
    static std::unique_ptr<TOcorrenciaRemessa> CreateOcorrencia(int32_t idBoleto, int16_t tipo);

    void Initialize() override;
    // The record is being edited; for an id other than 0 the occurrence's
    // row of the current company when there is one (no error when not).
    void Load(int idOcorrencia) override;
    bool Save() override;
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};
