#include "domain/purchasing/UNotaAquisicaoServico.h"

#include "foundation/DovQueryBuilder.h"
#include "platform/DataSet.h"

const TRecordSchema<TNotaAquisicaoServico>& TNotaAquisicaoServico::Schema() {
    using T = TNotaAquisicaoServico;
    using Transp = TNotaAquisicaoServicoTransporte;
    using Energia = TNotaAquisicaoEnergiaEletrica;
    static const TRecordSchema<T> schema{
        "TNFNNota",
        {Col("ClasseConsumo", &T::ClasseConsumo), Col("ServicosNaoTributadosICMS", &T::ServicosNaoTributadosICMS),
         Col("ValorCobradoParaTerceiros", &T::ValorCobradoParaTerceiros), Col("ValorOperacao", &T::ValorOperacao),
         Col("ValorReducaoBaseCalculo", &T::ValorReducaoBaseCalculo), Col("TipoAssinante", &T::TipoAssinante),
         Col("CTeTipo", &T::Transporte, &Transp::CTeTipo),
         Col("CTeIdCidadeDestino", &T::Transporte, &Transp::CTeIdCidadeDestino),
         Col("CTeIdCidadeOrigem", &T::Transporte, &Transp::CTeIdCidadeOrigem),
         Col("CTeIdCidadeEnvio", &T::Transporte, &Transp::CTeIdCidadeEnvio),
         Col("TipoLigacao", &T::EnergiaEletrica, &Energia::TipoLigacao),
         Col("GrupoTensao", &T::EnergiaEletrica, &Energia::GrupoTensao)}};
    return schema;
}

void TNotaAquisicaoServico::Grava(TQueryBuilder& builder) {
    for (const TColumnDef& column : Schema().Columns) {
        DovTableRecord::AddColumn(builder, column, this);
    }
}

void TNotaAquisicaoServico::Carrega(TMemDataSet& dataSet) {
    DovTableRecord::LoadColumns(Schema(), dataSet, this);
}
