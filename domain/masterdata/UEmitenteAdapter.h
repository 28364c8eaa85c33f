#pragma once
// Read-only views of whoever issued an electronic fiscal document: its
// identity (TEmitenteAdapter) and its address (TEnderecoEmitente). A
// supplier is registered from a document's emitter through them, without
// knowing the document's object model; each kind of document implements
// them over its own objects (UEmitenteNFe for the NF-e).
//
// The getters give the document's values as they are (no trimming, no
// case change): callers normalise.

#include <cstdint>
#include <memory>
#include <string>

class TEnderecoEmitente {
public:
    virtual ~TEnderecoEmitente() = default;
    TEnderecoEmitente(const TEnderecoEmitente&) = delete;
    TEnderecoEmitente& operator=(const TEnderecoEmitente&) = delete;

    virtual std::string Logradouro() const = 0;
    virtual std::string Numero() const = 0;
    virtual std::string Complemento() const = 0;
    virtual std::string Bairro() const = 0;
    virtual int32_t CodigoMunicipio() const = 0;  // IBGE city code
    virtual std::string Municipio() const = 0;
    virtual std::string UF() const = 0;
    virtual int32_t CEP() const = 0;
    virtual int32_t CodigoPais() const = 0;
    virtual std::string Pais() const = 0;
    virtual std::string Fone() const = 0;

protected:
    TEnderecoEmitente() = default;
};

// Owns its address view, which goes with it.
class TEmitenteAdapter {
public:
    virtual ~TEmitenteAdapter();
    TEmitenteAdapter(const TEmitenteAdapter&) = delete;
    TEmitenteAdapter& operator=(const TEmitenteAdapter&) = delete;

    virtual std::string CNPJCPF() const = 0;
    virtual std::string RazaoSocial() const = 0;
    virtual std::string IE() const = 0;
    virtual std::string IEST() const = 0;
    virtual std::string NomeFantasia() const = 0;
    // The tax regime: 0 Simples Nacional, 1 over the revenue limit, 2
    // normal regime, 3 MEI.
    virtual uint8_t CRT() const = 0;
    virtual std::string IM() const = 0;
    virtual std::string CNAE() const = 0;

    TEnderecoEmitente& Endereco() const { return *FEndereco; }

protected:
    // endereco must not be empty.
    explicit TEmitenteAdapter(std::unique_ptr<TEnderecoEmitente> endereco);

private:
    std::unique_ptr<TEnderecoEmitente> FEndereco;
};
