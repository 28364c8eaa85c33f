/*
 * Builds unit and weight values and manages the single particularities object a product holds.
 * Registradas picks a class from the registry by product type and hands it to Cria, which reuses
 * or replaces the object; PrecoMaximoConsumidor goes through both.
 */
#include "domain/masterdata/UProdutoIntf.h"

TUndMedidaRec MontaUndMedida(std::string_view texto, double fator) {
    // Without a blank, find gives npos and substr takes the whole text; "CX 12" gives "CX", and a
    // leading blank gives an empty name.
    size_t branco = texto.find(' ');
    return TUndMedidaRec{std::string(texto.substr(0, branco)), fator};
}

TUndMedidaRec CompletaUndMedida(const TUndMedidaRec& principal, const TUndMedidaRec& padrao) {
    return TUndMedidaRec{principal.Nome.empty() ? padrao.Nome : principal.Nome,
                         principal.Fator == 0 ? padrao.Fator : principal.Fator};
}

TPesoProduto MontaPeso(double pesoBruto, double pesoLiquido) { return TPesoProduto{pesoBruto, pesoLiquido}; }

namespace UProdutoIntf {

TParticularidadesProdutoClass TRegistroParticularidades::Classe(int tipoProduto) const {
    // Tested before the cast, as a negative type would become a huge index.
    if (tipoProduto < 0 || tipoProduto >= TiposProduto) {
        return nullptr;
    }
    return FClasses[size_t(tipoProduto)];
}

const TRegistroParticularidades& RegistroParticularidades() {
    static const TRegistroParticularidades registro;
    return registro;
}

}  // namespace UProdutoIntf

TParticularidadesProduto* TParticularidadesDoProduto::Cria(TParticularidadesProdutoClass classe, IProduto* produto) {
    // Descriptors are compared by address, so an object of a descendant class is also replaced,
    // and pointers answered earlier then dangle.
    if (FObjeto && FObjeto->Classe() != classe) {
        FObjeto.reset();
    }
    if (!FObjeto && classe != nullptr) {
        FObjeto = classe->Create(produto);
        FObjeto->Carrega();
    }
    return FObjeto.get();
}

TParticularidadesProduto* TParticularidadesDoProduto::Registradas(int32_t idSubGrupo, int tipoProduto,
                                                                  IProduto* produto) {
    const UProdutoIntf::TRegistroParticularidades& registro = UProdutoIntf::RegistroParticularidades();
    if (registro.Count() <= 0 || idSubGrupo <= 0) {
        return nullptr;
    }
    TParticularidadesProdutoClass classe = registro.Classe(tipoProduto);
    // A type without a class does not reach Cria, where a null class would free the object held.
    return classe != nullptr ? Cria(classe, produto) : nullptr;
}

double TParticularidadesDoProduto::PrecoMaximoConsumidor(int32_t idSubGrupo, int tipoProduto, IProduto* produto) {
    TParticularidadesProduto* registradas = Registradas(idSubGrupo, tipoProduto, produto);
    return registradas != nullptr ? registradas->GetPrecoMaximoConsumidor() : 0;
}

void TParticularidadesDoProduto::CopiaPara(TParticularidadesDoProduto& dest, IProduto* produtoDestino) const {
    if (!FObjeto || &dest == this) {
        return;
    }
    if (!dest.FObjeto || dest.FObjeto->Classe() != FObjeto->Classe()) {
        // Carrega is not called here; AssignTo fills the new object.
        dest.FObjeto = FObjeto->Classe()->Create(produtoDestino);
    }
    FObjeto->AssignTo(*dest.FObjeto);
}
