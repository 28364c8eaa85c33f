/*
 * Builds the purchase table's schema from the shared transaction columns, with IdFornecedor as
 * other party.
 */
#include "domain/finance/UVeiculoCompra.h"

const TRecordSchema<TVeiculoCompra>& TVeiculoCompra::Schema() {
    static const TRecordSchema<TVeiculoCompra> schema =
        SchemaDaTransacao("TCCUVEICULO_COMPRA", "IdFornecedor", &TVeiculoCompra::IdFornecedor);
    return schema;
}
