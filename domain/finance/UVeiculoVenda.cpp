/*
 * Builds the sale table's schema from the shared transaction columns, with IdCliente.
 */
#include "domain/finance/UVeiculoVenda.h"

const TRecordSchema<TVeiculoVenda>& TVeiculoVenda::Schema() {
    static const TRecordSchema<TVeiculoVenda> schema =
        SchemaDaTransacao("TCCUVEICULO_VENDA", "IdCliente", &TVeiculoVenda::IdCliente);
    return schema;
}
