def main():
    s = ""
    for i in range(1, 50000 + 1):
        s = s + "ab"
    print(len(s))


main()
