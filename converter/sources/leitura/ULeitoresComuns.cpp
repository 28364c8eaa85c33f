/*
 * Gives several readers the same small conversions and the same product defaults, so that their
 * column maps can share them. The functions keep no state and act only on the object passed in.
 */
#include "converter/sources/leitura/ULeitoresComuns.h"

#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "platform/SysUtils.h"

namespace ULeitoresComuns {

TRG Identidade(std::string_view numero) { return ::RG(numero, "", SysUtils::Now()); }

// Replaces the whole spouse record, so anything set in it earlier is lost.
void NomeConjuge(TPessoaFisica& pf, std::string_view nome) { pf.Conjuge = ::Conjuge(0, nome); }
// Carries the mother's name over, as NomeMae does the father's, so the two columns can be read in
// either order.
void NomePai(TPessoaFisica& pf, std::string_view nome) { pf.Filiacao = ::Filiacao(nome, pf.Filiacao.Mae); }
void NomeMae(TPessoaFisica& pf, std::string_view nome) { pf.Filiacao = ::Filiacao(pf.Filiacao.Pai, nome); }

void CidadePorCodigoIBGE(TEndereco& endereco, std::string_view codigo) {
    endereco.SetCidade(URegrasLeitura::CidadePorIBGE(codigo));
}

double Dinheiro(const Variant& valor) { return UMapaLeitura::Decimal(valor).ToDouble(); }

// Overwrites without looking: a reader with a column for one of these, such as a minimum stock,
// must apply it after this call.
void ValoresSemColuna(UProdutoVorn::TProduto& p) {
    p.Decimais = 2;
    p.Nacional = true;
    p.ControlaLote = false;
    p.PrecoLivre = false;
    p.Fracionado = false;
    p.EstoqueAutomatico = false;
    p.Fabricacao = false;
    p.Importacao = false;
    p.DescontoMaximo = false;
    p.Desconto = 0;
    p.EstoqueMaximo = 0;
    p.EstoqueMinimo = 0;
    p.EstoqueCritico = 0;
    p.Comissao().PagaComissao = false;
    p.Comissao().ComissaoEspecial = false;
    p.Comissao().ComissaoVista = 0;
    p.Comissao().ComissaoPrazo = 0;
    p.IdGrupoPisCofins = 1;
}

}  // namespace ULeitoresComuns
