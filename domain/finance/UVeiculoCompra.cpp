#include "domain/finance/UVeiculoCompra.h"

const TRecordSchema<TVeiculoCompra>& TVeiculoCompra::Schema() {
    static const TRecordSchema<TVeiculoCompra> schema{
        "TCCUVEICULO_COMPRA",
        {
            Col("IdPatrimonio", &TVeiculoCompra::IdPatrimonio, Key),
            Col("IdFornecedor", &TVeiculoCompra::IdFornecedor),
            Col("Odometro", &TVeiculoCompra::Odometro),
            Col("Tipo_pgto", &TVeiculoCompra::Tipo_pgto),
            Col("Zero_km", &TVeiculoCompra::Zero_km),
            Col("Valor", &TVeiculoCompra::Valor, Same, UVeiculo::ComoMoeda),
            Col("Garantia", &TVeiculoCompra::Garantia),
            Col("Observacao", &TVeiculoCompra::Observacao),
            Col("Data", &TVeiculoCompra::Data),
        },
        TWriteOptions{.Form = TWriteForm::UpdateOrInsert, .Matching = "IdPatrimonio"}};
    return schema;
}
