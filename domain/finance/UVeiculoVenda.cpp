#include "domain/finance/UVeiculoVenda.h"

const TRecordSchema<TVeiculoVenda>& TVeiculoVenda::Schema() {
    static const TRecordSchema<TVeiculoVenda> schema{
        "TCCUVEICULO_VENDA",
        {
            Col("IdPatrimonio", &TVeiculoVenda::IdPatrimonio, Key),
            Col("IdCliente", &TVeiculoVenda::IdCliente),
            Col("Odometro", &TVeiculoVenda::Odometro),
            Col("Tipo_pgto", &TVeiculoVenda::Tipo_pgto),
            Col("Zero_km", &TVeiculoVenda::Zero_km),
            Col("Valor", &TVeiculoVenda::Valor, Same, UVeiculo::ComoMoeda),
            Col("Garantia", &TVeiculoVenda::Garantia),
            Col("Observacao", &TVeiculoVenda::Observacao),
            Col("Data", &TVeiculoVenda::Data),
        },
        TWriteOptions{.Form = TWriteForm::UpdateOrInsert, .Matching = "IdPatrimonio"}};
    return schema;
}
