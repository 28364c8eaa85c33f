#pragma once
// The service-acquisition data of a purchase invoice of the energy,
// communication, telecom, gas, water and transport models, with its
// transport part (a CT-e's cities and kind) and its electric-energy part.
// Stored in the invoice's own row of TNFNNota: the invoice hands its
// pending INSERT or UPDATE to Grava and its loaded row to Carrega. Nothing
// is validated here.

#include "foundation/DovTableRecord.h"

#include <cstdint>
#include <string>


struct TNotaAquisicaoServicoTransporte {
    // City ids of the master-data city table; 0 is written as NULL.
    int32_t CTeIdCidadeOrigem = 0;
    int32_t CTeIdCidadeDestino = 0;
    int32_t CTeIdCidadeEnvio = 0;
    int8_t CTeTipo = 0;
};

struct TNotaAquisicaoEnergiaEletrica {
    int8_t TipoLigacao = 0;
    int8_t GrupoTensao = 0;
};

class TNotaAquisicaoServico {
public:
    double ValorOperacao = 0;
    double ValorReducaoBaseCalculo = 0;
    double ValorCobradoParaTerceiros = 0;
    double ServicosNaoTributadosICMS = 0;
    std::string ClasseConsumo;
    uint8_t TipoAssinante = 0;

    TNotaAquisicaoServicoTransporte Transporte;
    TNotaAquisicaoEnergiaEletrica EnergiaEletrica;

    // Its columns of TNFNNota, in the order they are written.
    static const TRecordSchema<TNotaAquisicaoServico>& Schema();

    // Adds the columns to the invoice's pending statement of TNFNNota (it
    // does not run it): ClasseConsumo, ServicosNaoTributadosICMS,
    // ValorCobradoParaTerceiros, ValorOperacao, ValorReducaoBaseCalculo,
    // TipoAssinante, CTeTipo, CTeIdCidadeDestino, CTeIdCidadeOrigem,
    // CTeIdCidadeEnvio, TipoLigacao, GrupoTensao.
    void Grava(TQueryBuilder& builder);
    // The same columns from the current row of the invoice's data set.
    void Carrega(TMemDataSet& dataSet);
};
