/*
 * Keeps the occurrences through which boleto events are queued for the bank. CreateOcorrencia
 * makes one in memory, Save inserts or updates its row by State, and Load reads it back through
 * LoadFromDataSet. The schema drives the writing and leaves out the date and time, so DataHora is
 * set locally by Initialize and replaced by the stored moment on reading.
 */
#include "domain/finance/URemessaBancaria.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovEmitente.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

#include <cmath>

const TRecordSchema<TOcorrenciaRemessa>& TOcorrenciaRemessa::Schema() {
    using T = TOcorrenciaRemessa;
    static const TRecordSchema<T> schema{
        "TCobRemessaOcorrencia",
        {ColFn<T>("Empresa", [](T&) { return CodigoEmpresaAtual(); }, uint32_t(Key)),
         Col("IdOcorrencia", &T::IdOcorrencia, Key), Col("IdBoleto", &T::IdBoleto),
         Col("IdRemessa", &T::IdRemessa), Col("Tipo", &T::Tipo), Col("Situacao", &T::Situacao)}};
    return schema;
}

std::unique_ptr<TOcorrenciaRemessa> TOcorrenciaRemessa::CreateOcorrencia(int32_t idBoleto, int16_t tipo) {
    auto ocorrencia = Create();
    ocorrencia->IdBoleto = idBoleto;
    ocorrencia->Tipo = tipo;
    return ocorrencia;
}

void TOcorrenciaRemessa::Initialize() { DataHora = SysUtils::Now(); }

// The base Load runs first, even for id 0, and prepares the record's state. A missing row raises
// nothing: the fields stay as they were, so a caller that must know has to check IdOcorrencia.
void TOcorrenciaRemessa::Load(int idOcorrencia) {
    TActiveRecord::Load(idOcorrencia);
    if (idOcorrencia == 0) {
        return;
    }
    TSQLQuery& query = Query();
    query.SQL().SetText("SELECT * FROM TCobRemessaOcorrencia WHERE Empresa = :Empresa AND IdOcorrencia = :IdOcorrencia");
    query.ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    query.ParamByName("IdOcorrencia").SetAsInteger(idOcorrencia);
    if (OpenDataSet(query)) {
        LoadFromDataSet(query.DataSet());
    }
    ReleaseQuery();
}

void TOcorrenciaRemessa::LoadFromDataSet(TMemDataSet& dataSet) {
    inherited::LoadFromDataSet(dataSet);
    // Day and time come from two columns: the whole part is taken from Data and the fraction from
    // Hora. Data 45000 with Hora 0.75 gives 45000.75, six in the evening of that day.
    double data = std::floor(double(dataSet.FieldByName("Data").AsDateTime()));
    double hora = double(dataSet.FieldByName("Hora").AsDateTime());
    DataHora = TDateTime(data + (hora - std::floor(hora)));
}

bool TOcorrenciaRemessa::Save() {
    TActiveRecord::Save();
    TQueryBuilder& builder = Builder();
    if (State != rsInserting) {
        DovTableRecord::Write(builder, Schema(), qkUpdate, this);
        return true;
    }
    DovKeys::ComNovaChave([&] {
        // The id is drawn inside the block, next to the INSERT, so running the block again would
        // take a fresh id instead of repeating one already in use.
        IdOcorrencia = NextId("TCobRemessaOcorrencia", "IdOcorrencia", CodigoEmpresaAtual());
        DovTableRecord::Write(builder, Schema(), qkInsert, this);
    });
    return true;
}
