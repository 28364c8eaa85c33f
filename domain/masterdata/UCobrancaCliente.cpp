/*
 * Maps a client's own billing rules to its TGerPessoaCobranca row, with a starting blocking limit
 * taken from the system parameters.
 */
#include "domain/masterdata/UCobrancaCliente.h"

#include "foundation/UParametros.h"

TCobrancaCliente::TCobrancaCliente() : BloquearApos(Parametro(TParametroEnum::RecBloquearApos).AsInteger()) {}

const TRecordSchema<TCobrancaCliente>& TCobrancaCliente::Schema() {
    using C = TCobrancaCliente;
    // The three-argument Col entries reach into the nested JurosMulta, where column and member
    // names can differ: JurosReceberCarencia fills JurosMulta.Carencia.
    static const TRecordSchema<C> schema{
        "TGerPessoaCobranca",
        {Col("DescontoReceber", &C::DescontoReceber), Col("DescontoReceberValor", &C::DescontoReceberValor),
         Col("JuroMultaDiferenciado", &C::JurosMulta, &TJurosMulta::Diferenciado),
         Col("PercentualMulta", &C::JurosMulta, &TJurosMulta::PercentualMulta),
         Col("PercentualJuros", &C::JurosMulta, &TJurosMulta::PercentualJuros),
         Col("JurosReceberCarencia", &C::JurosMulta, &TJurosMulta::Carencia),
         Col("BloquearPorAtraso", &C::BloquearPorAtraso), Col("BloquearApos", &C::BloquearApos)}};
    return schema;
}
